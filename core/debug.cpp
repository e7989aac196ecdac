/*
 * Maps a one-character code to one of the global debug flags and sets it. Both setters go through
 * Flag_Of, which returns the flag's address, or null for a character without a flag. The flags are
 * variables that other code reads directly: Elists, for instance, tests Debug_Flag_N before it
 * writes its trace.
 */
#include "core/debug.hpp"

namespace Debug {

namespace {

// Dotted selects between the two flags a character has, so 'a' gives Debug_Flag_A or
// Debug_Flag_Dot_A. The result points at the flag itself, so a write through it is seen by the
// flag's readers.
bool *Flag_Of(char Ch, bool Dotted) {
  // The flags are separate variables, not an array, so each character needs a case of its own,
  // with a plain and a dotted flag.
  switch (Ch) {
  case 'a':
    return Dotted ? &Debug_Flag_Dot_A : &Debug_Flag_A;
  case 'b':
    return Dotted ? &Debug_Flag_Dot_B : &Debug_Flag_B;
  case 'c':
    return Dotted ? &Debug_Flag_Dot_C : &Debug_Flag_C;
  case 'd':
    return Dotted ? &Debug_Flag_Dot_D : &Debug_Flag_D;
  case 'e':
    return Dotted ? &Debug_Flag_Dot_E : &Debug_Flag_E;
  case 'f':
    return Dotted ? &Debug_Flag_Dot_F : &Debug_Flag_F;
  case 'g':
    return Dotted ? &Debug_Flag_Dot_G : &Debug_Flag_G;
  case 'h':
    return Dotted ? &Debug_Flag_Dot_H : &Debug_Flag_H;
  case 'i':
    return Dotted ? &Debug_Flag_Dot_I : &Debug_Flag_I;
  case 'j':
    return Dotted ? &Debug_Flag_Dot_J : &Debug_Flag_J;
  case 'k':
    return Dotted ? &Debug_Flag_Dot_K : &Debug_Flag_K;
  case 'l':
    return Dotted ? &Debug_Flag_Dot_L : &Debug_Flag_L;
  case 'm':
    return Dotted ? &Debug_Flag_Dot_M : &Debug_Flag_M;
  case 'n':
    return Dotted ? &Debug_Flag_Dot_N : &Debug_Flag_N;
  case 'o':
    return Dotted ? &Debug_Flag_Dot_O : &Debug_Flag_O;
  case 'p':
    return Dotted ? &Debug_Flag_Dot_P : &Debug_Flag_P;
  case 'q':
    return Dotted ? &Debug_Flag_Dot_Q : &Debug_Flag_Q;
  case 'r':
    return Dotted ? &Debug_Flag_Dot_R : &Debug_Flag_R;
  case 's':
    return Dotted ? &Debug_Flag_Dot_S : &Debug_Flag_S;
  case 't':
    return Dotted ? &Debug_Flag_Dot_T : &Debug_Flag_T;
  case 'u':
    return Dotted ? &Debug_Flag_Dot_U : &Debug_Flag_U;
  case 'v':
    return Dotted ? &Debug_Flag_Dot_V : &Debug_Flag_V;
  case 'w':
    return Dotted ? &Debug_Flag_Dot_W : &Debug_Flag_W;
  case 'x':
    return Dotted ? &Debug_Flag_Dot_X : &Debug_Flag_X;
  case 'y':
    return Dotted ? &Debug_Flag_Dot_Y : &Debug_Flag_Y;
  case 'z':
    return Dotted ? &Debug_Flag_Dot_Z : &Debug_Flag_Z;
  // Upper-case letters have flags of their own, marked by a doubled letter: 'A' gives
  // Debug_Flag_AA, not the Debug_Flag_A of 'a'. Folding Ch to lower case before the switch would
  // make these unreachable.
  case 'A':
    return Dotted ? &Debug_Flag_Dot_AA : &Debug_Flag_AA;
  case 'B':
    return Dotted ? &Debug_Flag_Dot_BB : &Debug_Flag_BB;
  case 'C':
    return Dotted ? &Debug_Flag_Dot_CC : &Debug_Flag_CC;
  case 'D':
    return Dotted ? &Debug_Flag_Dot_DD : &Debug_Flag_DD;
  case 'E':
    return Dotted ? &Debug_Flag_Dot_EE : &Debug_Flag_EE;
  case 'F':
    return Dotted ? &Debug_Flag_Dot_FF : &Debug_Flag_FF;
  case 'G':
    return Dotted ? &Debug_Flag_Dot_GG : &Debug_Flag_GG;
  case 'H':
    return Dotted ? &Debug_Flag_Dot_HH : &Debug_Flag_HH;
  case 'I':
    return Dotted ? &Debug_Flag_Dot_II : &Debug_Flag_II;
  case 'J':
    return Dotted ? &Debug_Flag_Dot_JJ : &Debug_Flag_JJ;
  case 'K':
    return Dotted ? &Debug_Flag_Dot_KK : &Debug_Flag_KK;
  case 'L':
    return Dotted ? &Debug_Flag_Dot_LL : &Debug_Flag_LL;
  case 'M':
    return Dotted ? &Debug_Flag_Dot_MM : &Debug_Flag_MM;
  case 'N':
    return Dotted ? &Debug_Flag_Dot_NN : &Debug_Flag_NN;
  case 'O':
    return Dotted ? &Debug_Flag_Dot_OO : &Debug_Flag_OO;
  case 'P':
    return Dotted ? &Debug_Flag_Dot_PP : &Debug_Flag_PP;
  case 'Q':
    return Dotted ? &Debug_Flag_Dot_QQ : &Debug_Flag_QQ;
  case 'R':
    return Dotted ? &Debug_Flag_Dot_RR : &Debug_Flag_RR;
  case 'S':
    return Dotted ? &Debug_Flag_Dot_SS : &Debug_Flag_SS;
  case 'T':
    return Dotted ? &Debug_Flag_Dot_TT : &Debug_Flag_TT;
  case 'U':
    return Dotted ? &Debug_Flag_Dot_UU : &Debug_Flag_UU;
  case 'V':
    return Dotted ? &Debug_Flag_Dot_VV : &Debug_Flag_VV;
  case 'W':
    return Dotted ? &Debug_Flag_Dot_WW : &Debug_Flag_WW;
  case 'X':
    return Dotted ? &Debug_Flag_Dot_XX : &Debug_Flag_XX;
  case 'Y':
    return Dotted ? &Debug_Flag_Dot_YY : &Debug_Flag_YY;
  case 'Z':
    return Dotted ? &Debug_Flag_Dot_ZZ : &Debug_Flag_ZZ;
  // The digits run from '1' to '9'; '0' has no case and ends in the default.
  case '1':
    return Dotted ? &Debug_Flag_Dot_1 : &Debug_Flag_1;
  case '2':
    return Dotted ? &Debug_Flag_Dot_2 : &Debug_Flag_2;
  case '3':
    return Dotted ? &Debug_Flag_Dot_3 : &Debug_Flag_3;
  case '4':
    return Dotted ? &Debug_Flag_Dot_4 : &Debug_Flag_4;
  case '5':
    return Dotted ? &Debug_Flag_Dot_5 : &Debug_Flag_5;
  case '6':
    return Dotted ? &Debug_Flag_Dot_6 : &Debug_Flag_6;
  case '7':
    return Dotted ? &Debug_Flag_Dot_7 : &Debug_Flag_7;
  case '8':
    return Dotted ? &Debug_Flag_Dot_8 : &Debug_Flag_8;
  case '9':
    return Dotted ? &Debug_Flag_Dot_9 : &Debug_Flag_9;
  default:
    // The callers test for this null before writing, so a character such as '.' changes nothing.
    return nullptr;
  }
}

} // namespace

// A character without a flag is ignored with no report, so a caller that wants to refuse it has to
// check first, as Switch::M does with Is_Letter.
void Set_Debug_Flag(char Ch, bool Val) {
  if (bool *F = Flag_Of(Ch, false))
    *F = Val;
}

void Set_Dotted_Debug_Flag(char Ch, bool Val) {
  // The same character reaches a different variable here: 'n' sets Debug_Flag_Dot_N and leaves
  // Debug_Flag_N, and with it the Elists trace, as it was.
  if (bool *F = Flag_Of(Ch, true))
    *F = Val;
}

} // namespace Debug
