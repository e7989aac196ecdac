/*
 * Compares what the library information files of one partition record about their compilations,
 * such as versions, source stamps, policies, restrictions and priority ranges, and reports where
 * they disagree. It works on tables that must be filled beforehand, above all ALIs, Units, Withs
 * and Sdep, and gets from a name to its entry through the number kept with that name in the name
 * table. Messages sent through Binderr take their files, units and numbers from global insertion
 * values, which have to be set just before the call. A duplicated subunit ends the program, while
 * the other checks report and return.
 */
#include "bind/bcheck.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/casing.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/rident.hpp"
#include "paths/ali.hpp"
#include "paths/ali_util.hpp"
#include "paths/binderr.hpp"
#include "paths/butil.hpp"
#include "paths/fname.hpp"
#include "paths/osint.hpp"

namespace Bcheck {

using Ali::ALI_Id;
using Ali::ALIs;
using Ali::Unit_Id;
using Ali::Units;
using Ali::With_Id;
using Ali::Withs;
using Types::File_Name_Type;
using Types::Name_Id;

namespace {

// N decoded for a message, cut where it would pass the name buffer.
std::string Decoded(Name_Id N) {
  // The decoded text lands in the shared Global_Name_Buffer, so it is copied out at once, before
  // another name call can overwrite it.
  Namet::Get_Decoded_Name_String_Cut(N);
  return Namet::To_String(Namet::Global_Name_Buffer);
}

// The validity test comes first, so an absent file name counts as not internal and never reaches
// Fname.
bool Is_Internal(File_Name_Type F) {
  return Namet::Is_Valid_Name(F) && Fname::Is_Internal_File_Name(F, true);
}

// The unit read under the name N (a unit name with its suffix), if any.
Unit_Id Unit_Named(Name_Id N) {
  // The number kept with a name is one slot shared by units, library files and sources, so it may
  // be unset or belong to another table. The bounds are tested before Units is indexed, and the
  // entry must carry the same name back.
  const Types::Int U = Namet::Get_Name_Table_Int(N);
  return U >= Ali::First_Unit_Entry && U <= Units.Last() && Units[U].Uname == N ? U
                                                                               : Ali::No_Unit_Id;
}

// The file read under the library information file name F, if any.
ALI_Id ALI_Named(File_Name_Type F) {
  // Unlike Unit_Named this accepts an absent name, because the Afile of a with clause may be one.
  if (!Namet::Is_Valid_Name(F))
    return Ali::No_ALI_Id;
  const Types::Int A = Namet::Get_Name_Table_Int(F);
  return A >= Ali::First_ALI_Entry && A <= ALIs.Last() && ALIs[A].Afile == F ? A : Ali::No_ALI_Id;
}

// The name of a restriction in mixed case ("No_Allocators").
std::string Restriction_Name(Rident::Restriction_Id R) {
  Namet::Bounded_String Buf;
  Namet::Append(Buf, Rident::Image(R));
  Casing::Set_Casing(Buf, Casing::Casing_Type::Mixed_Case);
  return Namet::To_String(Buf);
}

// The check of one partition-wide policy (a character of every file,
// blank when not given): the first file that gives one against the first
// later file that gives another. Returns the first file with a policy.
ALI_Id Check_Policy(char Specified, char Ali::ALIs_Record::*Policy, std::string_view Msg,
                    bool &Reported) {
  // Every file is compared with the first one that gives a policy, and the first conflict ends the
  // search. With the characters blank, F, blank, P the message names the second and fourth files,
  // and the second is returned.
  Reported = false;
  if (Specified == ' ')
    return Ali::No_ALI_Id;
  ALI_Id First = Ali::No_ALI_Id;
  for (ALI_Id A = Ali::First_ALI_Entry; A <= ALIs.Last(); ++A) {
    const char P = ALIs[A].*Policy;
    if (P == ' ')
      continue;
    if (First == Ali::No_ALI_Id) {
      First = A;
    } else if (P != ALIs[First].*Policy) {
      Binderr::Error_Msg_File_1 = ALIs[First].Sfile;
      Binderr::Error_Msg_File_2 = ALIs[A].Sfile;
      Consistency_Error_Msg(Msg);
      Reported = true;
      break;
    }
  }
  // First is returned after a conflict as well, so a caller that relies on a uniform policy has to
  // look at Reported.
  return First;
}

void Write_File_Line(File_Name_Type F) {
  Output::Write_Str("  ");
  Namet::Write_Name(F);
  Output::Write_Eol();
}

// The file that sets restriction R (for a parameter restriction, to the
// partition's value), reported before the files that violate it.
void Print_Restriction_File(Rident::Restriction_Id R) {
  const bool Parameter = Rident::All_Parameter_Restrictions.Contains(R);
  for (ALI_Id A = Ali::First_ALI_Entry; A <= ALIs.Last(); ++A) {
    // Files may set a parameter restriction to different values. If one says 5, another 3, and the
    // partition's value is 3, the file with 3 is the one named. Only the first match is printed,
    // and nothing at all when there is none.
    const Rident::Restrictions_Info &Info = Ali::Restrictions_Of(A);
    if (!Info.Set[R] ||
        (Parameter && Info.Value[R] != Ali::Cumulative_Restrictions.Value[R]))
      continue;
    Binderr::Error_Msg_File_1 = ALIs[A].Sfile;
    std::string M = "{ has restriction " + Restriction_Name(R);
    if (Parameter) {
      M += " => #";
      Binderr::Error_Msg_Nat_1 = Ali::Cumulative_Restrictions.Value[R];
    }
    Consistency_Error_Msg(M);
    Consistency_Error_Msg("but the following files violate this restriction:");
    return;
  }
}

} // namespace

// The leading question mark is the one the warnings in this unit carry, so tolerated
// inconsistencies go out as warnings. Insertion values must already be set by the caller.
void Consistency_Error_Msg(std::string_view Msg) {
  if (Opt::Tolerate_Consistency_Errors)
    Binderr::Error_Msg("?" + std::string(Msg));
  else
    Binderr::Error_Msg(Msg);
}

bool Same_Unit(Types::Unit_Name_Type U, Name_Id N) {
  const std::string_view UT = Namet::Name_Spelling(U);
  const std::string_view NT = Namet::Name_Spelling(N);
  // U ends in a two-character suffix and N has none: "ada.text_io%s" matches "ada.text_io". The
  // size test keeps the unsigned subtraction from wrapping around on shorter names.
  return UT.size() >= 2 && UT.substr(0, UT.size() - 2) == NT;
}

// ---------------------------------------------------------------------------

void Check_Duplicated_Subunits() {
  for (Ali::Sdep_Id D = 1; D <= Ali::Sdep.Last(); ++D) {
    const Name_Id Sub = Ali::Sdep[D].Subunit_Name;
    if (Sub == Types::No_Name)
      continue;
    // A name that does not fit once decoded and qualified is no unit's.
    const bool Whole = Namet::Get_Decoded_Name_String_Cut(Sub);
    // Copied before the Name_Find calls and the decoding further down reuse the buffer.
    const std::string Name = Namet::To_String(Namet::Global_Name_Buffer);
    // The 2 is the length of the suffix, "%s" or "%b", added below.
    if (!Whole || Name.size() + 2 > static_cast<std::size_t>(Namet::Name_Buffer_Max))
      continue;
    // The spec is tried first and the body only if no spec was read. Name_Find may enter a name
    // that no unit has; Unit_Named then rejects it, because no entry carries it back.
    Unit_Id U = Unit_Named(Namet::Name_Find(Name + "%s"));
    if (U == Ali::No_Unit_Id)
      U = Unit_Named(Namet::Name_Find(Name + "%b"));
    if (U == Ali::No_Unit_Id)
      continue;

    // This report is written directly instead of through Binderr. The output is not switched back,
    // since the program exits below after the first duplicate.
    Output::Set_Standard_Error();
    Output::Write_Str("error: subunit \"");
    Output::Write_Str(Name);
    Output::Write_Str("\" in file \"");
    Output::Write_Str(Decoded(Ali::Sdep[D].Sfile));
    Output::Write_Char('"');
    Output::Write_Eol();
    Output::Write_Str("       has same name as unit \"");
    Butil::Write_Unit_Name(Units[U].Uname);
    Output::Write_Str("\" found in file \"");
    Output::Write_Str(Decoded(Units[U].Sfile));
    Output::Write_Char('"');
    Output::Write_Eol();
    Output::Write_Str("       this is not allowed within a single partition (RM 10.2(19))");
    Output::Write_Eol();
    Osint::Exit_Program(Osint::Exit_Code_Type::E_Fatal);
  }
}

void Check_Versions() {
  // Without this test the reference to the first entry would be taken from an empty table.
  if (ALIs.Last() < Ali::First_ALI_Entry)
    return;
  const Ali::ALIs_Record &First = ALIs[Ali::First_ALI_Entry];
  // Each file is held against the first one, so every file that differs from it gets its own
  // message; the first matches itself.
  for (ALI_Id A = Ali::First_ALI_Entry; A <= ALIs.Last(); ++A) {
    if (ALIs[A].Version_Text() == First.Version_Text())
      continue;
    Binderr::Error_Msg_File_1 = ALIs[A].Sfile;
    Binderr::Error_Msg_File_2 = First.Sfile;
    Consistency_Error_Msg("{ and { compiled with different ZORV versions");
  }
}

void Check_Consistency() {
  using Ali::Util::Source;

  // A source whose stamps disagree but whose recorded checksums agree is
  // consistent when its text still has that checksum.
  if (Opt::Check_Source_Files) {
    // This pass must precede the walk over the dependencies, which relies on the corrected flag.
    // Only sources that were found, with differing stamps but agreeing recorded checksums, are
    // read here, which spares reading the rest. The flag is cleared in the Source table itself.
    for (Ali::Util::Source_Id S = Ali::Util::First_Source_Entry; S <= Source.Last(); ++S) {
      Ali::Util::Source_Record &R = Source[S];
      if (R.Source_Found && !R.All_Timestamps_Match && R.All_Checksums_Match &&
          !Ali::Util::Checksums_Match(R.Checksum, Ali::Util::Get_File_Checksum(R.Sfile)))
        R.All_Checksums_Match = false;
    }
  }

  // Inside the window of equal stamps an edit keeps an equal stamp: there
  // the text's checksum, read once per source, decides against the
  // recorded one.
  std::unordered_map<Ali::Util::Source_Id, Types::Word> File_Checksums;
  // Tells whether the text of S no longer has the checksum A recorded for it. The file is read
  // only when Compare_Dependency says the stamps cannot decide.
  const auto Edited_Inside_Window = [&](ALI_Id A, Ali::Util::Source_Id S,
                                        const Ali::Sdep_Record &Dep) {
    const Ali::Util::Source_Record &Src = Source[S];
    if (!Src.Source_Found ||
        Ali::Util::Compare_Dependency(Dep.Stamp, Src.Stamp, Src.Time,
                                      Ali::Util::Lib_Time_Of(A)) !=
            Ali::Util::Dependency_State::Check_Checksum)
      return false;
    // Many library files depend on the same source, so its checksum is computed at the first
    // request and reused.
    auto Known = File_Checksums.find(S);
    if (Known == File_Checksums.end())
      Known = File_Checksums.emplace(S, Ali::Util::Get_File_Checksum(Src.Sfile)).first;
    return !Ali::Util::Checksums_Match(Known->second, Dep.Checksum);
  };

  for (ALI_Id A = Ali::First_ALI_Entry; A <= ALIs.Last(); ++A) {
    // The test against No_Sdep_Id covers a library file without dependencies.
    for (Ali::Sdep_Id D = ALIs[A].First_Sdep;
         D != Ali::No_Sdep_Id && D <= ALIs[A].Last_Sdep; ++D) {
      const Ali::Sdep_Record &Dep = Ali::Sdep[D];
      if (Dep.Dummy_Entry || !Namet::Is_Valid_Name(Dep.Sfile))
        continue;
      // The number kept with the source name is checked as in Unit_Named. A dependency that has no
      // entry in Source is passed over in silence.
      const Types::Int S = Namet::Get_Name_Table_Int(Dep.Sfile);
      if (S < Ali::Util::First_Source_Entry || S > Source.Last() || Source[S].Sfile != Dep.Sfile)
        continue;
      const Ali::Util::Source_Record &Src = Source[S];
      // A dependency is accepted when its stamp equals the source's or all checksums agree, unless
      // the text was edited within the window. When neither holds, the && stops before the lambda,
      // so no file is read for a mismatch that is already certain.
      if ((Dep.Stamp == Src.Stamp || Src.All_Checksums_Match) && !Edited_Inside_Window(A, S, Dep))
        continue;

      const bool Tolerate = Opt::Tolerate_Consistency_Errors;
      Binderr::Error_Msg_File_1 = ALIs[A].Sfile;
      Binderr::Error_Msg_File_2 = Dep.Sfile;
      // Needed by the read-only case and by the verbose lines after it, so it is fetched before
      // the cases split.
      const File_Name_Type Full_Lib = Osint::Full_Lib_File_Name(ALIs[A].Afile);
      // The file's own source was changed, so one name is enough for the message. The last case
      // names both the file to recompile and the changed source.
      if (Dep.Sfile == ALIs[A].Sfile) {
        Binderr::Error_Msg(Tolerate ? "?{ has been modified and should be recompiled"
                                    : "{ has been modified and must be recompiled");
      } else if (Full_Lib != Types::No_File && Osint::Is_Readonly_Library(Full_Lib)) {
        Binderr::Error_Msg(Tolerate ? "?{ should be recompiled" : "{ must be compiled");
        // The first insertion file is replaced between the two messages: the source is named
        // first, then its library file.
        Binderr::Error_Msg_File_1 = Full_Lib;
        Binderr::Error_Msg(Tolerate ? "?({ is obsolete and read-only)"
                                    : "({ is obsolete and read-only)");
      } else {
        Binderr::Error_Msg(Tolerate ? "?{ should be recompiled ({ has been modified)"
                                    : "{ must be recompiled ({ has been modified)");
      }

      if (Opt::Verbose_Mode && !Tolerate) {
        // The stamp comes from the source when that was found, otherwise from a library file, so
        // Stamp_File is looked up accordingly.
        Binderr::Error_Msg_File_1 = Src.Source_Found ? Osint::Full_Source_Name(Src.Stamp_File)
                                                     : Osint::Full_Lib_File_Name(Src.Stamp_File);
        Binderr::Error_Msg("time stamp from { " + std::string(Src.Stamp.Image()));
        Binderr::Error_Msg_File_1 = Dep.Sfile;
        Binderr::Error_Msg(" conflicts with { timestamp " + std::string(Dep.Stamp.Image()));
        Binderr::Error_Msg_File_1 = Full_Lib;
        Binderr::Error_Msg(" from {");
      }
      // One stale dependency is enough to condemn a library file; the rest of its dependencies are
      // skipped and the next file is taken.
      break;
    }
  }
}

// ---------------------------------------------------------------------------

void Check_Consistent_Queuing_Policy() {
  bool Reported;
  // The message from Check_Policy is the whole check; its result and Reported matter only to
  // callers that go on to compare more.
  Check_Policy(Ali::Queuing_Policy_Specified, &Ali::ALIs_Record::Queuing_Policy,
               "{ and { compiled with different queuing policies", Reported);
}

void Check_Consistent_Locking_Policy() {
  bool Reported;
  Check_Policy(Ali::Locking_Policy_Specified, &Ali::ALIs_Record::Locking_Policy,
               "{ and { compiled with different locking policies", Reported);
}

void Check_Consistent_Partition_Elaboration_Policy() {
  bool Reported;
  const ALI_Id First =
      Check_Policy(Ali::Partition_Elaboration_Policy_Specified,
                   &Ali::ALIs_Record::Partition_Elaboration_Policy,
                   "{ and { compiled with different partition elaboration policies", Reported);
  // Done only when the policies agree, for then First speaks for every file that gives one. The
  // sequential policy, 'S', requires No_Task_Hierarchy somewhere in the partition. These lines use
  // Error_Msg directly, so tolerating inconsistencies does not soften them.
  if (!Reported && First != Ali::No_ALI_Id && Ali::Partition_Elaboration_Policy_Specified == 'S' &&
      !Ali::Cumulative_Restrictions.Set[Rident::No_Task_Hierarchy]) {
    Binderr::Error_Msg_File_1 = ALIs[First].Sfile;
    Binderr::Error_Msg("{ has sequential partition elaboration policy, but no");
    Binderr::Error_Msg("pragma Restrictions (No_Task_Hierarchy) was specified");
  }
}

void Check_Consistent_SSO_Default() {
  if (!Ali::SSO_Default_Specified || ALIs.Last() < Ali::First_ALI_Entry)
    return;
  const char First = ALIs[Ali::First_ALI_Entry].SSO_Default;
  bool Differs = false;
  // The loop stops at the first file that differs from the reference; which files differ is shown
  // by the lists below. Internal files after the first do not count as a difference.
  for (ALI_Id A = Ali::First_ALI_Entry + 1; A <= ALIs.Last() && !Differs; ++A)
    Differs = !Is_Internal(ALIs[A].Sfile) && ALIs[A].SSO_Default != First;
  if (!Differs)
    return;

  Consistency_Error_Msg("files not compiled with same Default_Scalar_Storage_Order");
  Output::Write_Eol();
  Output::Write_Line("files compiled with High_Order_First");
  for (ALI_Id A = Ali::First_ALI_Entry; A <= ALIs.Last(); ++A)
    if (ALIs[A].SSO_Default == 'H')
      Write_File_Line(ALIs[A].Sfile);
  Output::Write_Eol();
  Output::Write_Line("files compiled with Low_Order_First");
  for (ALI_Id A = Ali::First_ALI_Entry; A <= ALIs.Last(); ++A)
    if (ALIs[A].SSO_Default == 'L')
      Write_File_Line(ALIs[A].Sfile);
  Output::Write_Eol();
  // Internal files are left out of this group, whereas the two groups above list files by their
  // setting alone.
  Output::Write_Line("files compiled with no Default_Scalar_Storage_Order");
  for (ALI_Id A = Ali::First_ALI_Entry; A <= ALIs.Last(); ++A)
    if (ALIs[A].SSO_Default == ' ' && !Is_Internal(ALIs[A].Sfile))
      Write_File_Line(ALIs[A].Sfile);
}

void Check_Consistent_Exception_Handling() {
  // If no file named either mechanism there is nothing to compare. The emptiness test guards the
  // reference to the first entry.
  if (!(Ali::Zero_Cost_Exceptions_Specified || Ali::Frontend_Exceptions_Specified) ||
      ALIs.Last() < Ali::First_ALI_Entry)
    return;
  const Ali::ALIs_Record &First = ALIs[Ali::First_ALI_Entry];
  for (ALI_Id A = Ali::First_ALI_Entry + 1; A <= ALIs.Last(); ++A) {
    // Both flags have to match the first file's; a difference in either one is reported, for each
    // such file.
    if (ALIs[A].Zero_Cost_Exceptions == First.Zero_Cost_Exceptions &&
        ALIs[A].Frontend_Exceptions == First.Frontend_Exceptions)
      continue;
    Binderr::Error_Msg_File_1 = ALIs[A].Sfile;
    Binderr::Error_Msg_File_2 = First.Sfile;
    Consistency_Error_Msg("{ and { compiled with different exception handling mechanisms");
  }
}

void Check_Consistent_Normalize_Scalars() {
  // Only when both kinds of file were seen is the partition mixed; the two lists then split all
  // files between them.
  if (!(Ali::Normalize_Scalars_Specified && Ali::No_Normalize_Scalars_Specified))
    return;
  Consistency_Error_Msg("some but not all files compiled with Normalize_Scalars");
  Output::Write_Eol();
  Output::Write_Line("files compiled with Normalize_Scalars");
  for (ALI_Id A = Ali::First_ALI_Entry; A <= ALIs.Last(); ++A)
    if (ALIs[A].Normalize_Scalars)
      Write_File_Line(ALIs[A].Sfile);
  Output::Write_Eol();
  Output::Write_Line("files compiled without Normalize_Scalars");
  for (ALI_Id A = Ali::First_ALI_Entry; A <= ALIs.Last(); ++A)
    if (!ALIs[A].Normalize_Scalars)
      Write_File_Line(ALIs[A].Sfile);
}

void Check_Consistent_Optimize_Alignment() {
  // The reference is the first unit whose setting is not 'L', as units with 'L' agree with
  // anything. For the settings L, T, L, S the second and fourth units are reported, and the check
  // ends there.
  Unit_Id Reference = Ali::No_Unit_Id;
  for (Unit_Id U = Ali::First_Unit_Entry; U <= Units.Last(); ++U) {
    const char Setting = Units[U].Optimize_Alignment;
    if (Setting == 'L')
      continue;
    if (Reference == Ali::No_Unit_Id) {
      Reference = U;
    } else if (Setting != Units[Reference].Optimize_Alignment) {
      Binderr::Error_Msg_Unit_1 = Units[Reference].Uname;
      Binderr::Error_Msg_Unit_2 = Units[U].Uname;
      Consistency_Error_Msg("$ and $ compiled with different default Optimize_Alignment settings");
      return;
    }
  }
}

void Check_Consistent_Dynamic_Elaboration_Checking() {
  if (!Ali::Dynamic_Elaboration_Checks_Specified)
    return;
  for (Unit_Id U = Ali::First_Unit_Entry; U <= Units.Last(); ++U) {
    if (!Units[U].Dynamic_Elab)
      continue;
    for (With_Id W = Units[U].First_With; W != Ali::No_With_Id && W <= Units[U].Last_With; ++W) {
      // A withed unit that was not read cannot be judged, and Elaborate_All on the with clause
      // makes the mix acceptable.
      const Unit_Id WU = Unit_Named(Withs[W].Uname);
      if (WU == Ali::No_Unit_Id || Withs[W].Elaborate_All)
        continue;
      const Ali::Unit_Record &R = Units[WU];
      // Only a withed unit with static checks is worth a warning; preelaborated, pure, interface
      // and internal units are exempt.
      if (R.Dynamic_Elab || R.Preelab || R.Pure || R.SAL_Interface || Is_Internal(R.Sfile))
        continue;
      // Both lines insert a file through the same variable, so it is set again between them. The
      // texts carry the question mark themselves and are warnings whether or not inconsistencies
      // are tolerated.
      Binderr::Error_Msg_File_1 = Units[U].Sfile;
      Binderr::Error_Msg("?{ has dynamic elaboration checks and with's");
      Binderr::Error_Msg_File_1 = R.Sfile;
      Binderr::Error_Msg("?  { which has static elaboration checks");
      ++Binderr::Warnings_Detected;
    }
  }
}

void Check_Consistent_Restrictions() {
  const Rident::Restrictions_Info &Cumulative = Ali::Cumulative_Restrictions;
  // The loop runs over an int because the enumeration has no increment of its own.
  for (int J = Rident::Simple_Barriers; J <= Rident::Max_Storage_At_Blocking; ++J) {
    const auto R = static_cast<Rident::Restriction_Id>(J);
    const bool Parameter = Rident::All_Parameter_Restrictions.Contains(R);
    if (!(Cumulative.Set[R] && Cumulative.Violated[R]))
      continue;
    // Up to Static_Storage_Size in enumeration order, a violation is enough. Beyond it a parameter
    // restriction must also be exceeded by the partition's count: with the value 3, a count of 3
    // passes and a count of 4 goes on.
    if (!(R <= Rident::Static_Storage_Size || (Parameter && Cumulative.Count[R] > Cumulative.Value[R])))
      continue;

    bool Printed = false;
    for (ALI_Id A = Ali::First_ALI_Entry; A <= ALIs.Last(); ++A) {
      const Rident::Restrictions_Info &Own = Ali::Restrictions_Of(A);
      if (Is_Internal(ALIs[A].Sfile) || !Own.Violated[R])
        continue;
      // A file is listed only if its own count exceeds the limit, except for Max_Tasks. There, if
      // two files with 2 tasks each give the partition 4 against a limit of 3, both are listed
      // although neither exceeds it alone.
      if (Parameter && R != Rident::Max_Tasks && !(Own.Count[R] > Cumulative.Value[R]))
        continue;
      // The heading is held back until a file qualifies, so a restriction violated only by
      // internal files prints nothing.
      if (!Printed) {
        Print_Restriction_File(R);
        Printed = true;
      }
      Binderr::Error_Msg_File_1 = ALIs[A].Sfile;
      if (!Parameter) {
        Consistency_Error_Msg("  {");
      } else {
        Binderr::Error_Msg_Nat_1 = Own.Count[R];
        // Unknown means the exact count could not be told, so the number is given as a lower
        // bound.
        Consistency_Error_Msg(Own.Unknown[R] ? "  { (count = at least #)" : "  { (count = #)");
      }
    }
  }

  // Units that with a unit the partition must not depend on.
  for (Types::Int N = 0; N <= Ali::No_Deps.Last(); ++N) {
    const Name_Id Forbidden = Ali::No_Deps[N].No_Dep_Unit;
    if (!Namet::Is_Valid_Name(Forbidden))
      continue;
    for (ALI_Id A = Ali::First_ALI_Entry; A <= ALIs.Last(); ++A) {
      for (Unit_Id U = ALIs[A].First_Unit; U != Ali::No_Unit_Id && U <= ALIs[A].Last_Unit; ++U) {
        if (Is_Internal(Units[U].Sfile))
          continue;
        for (With_Id W = Units[U].First_With; W != Ali::No_With_Id && W <= Units[U].Last_With;
             ++W) {
          // The match is exact apart from the suffix: forbidding "ada.text_io" does not cover
          // "ada.text_io.editing%s". Every matching with clause gets its own message.
          if (!Same_Unit(Withs[W].Uname, Forbidden))
            continue;
          Binderr::Error_Msg_File_1 = Units[U].Sfile;
          Binderr::Error_Msg_Name_1 = Forbidden;
          Consistency_Error_Msg("file { violates restriction No_Dependence => %");
        }
      }
    }
  }
}

void Check_Consistent_Restriction_No_Default_Initialization() {
  const Rident::Restriction_Id R = Rident::No_Default_Initialization;
  if (!(Ali::Cumulative_Restrictions.Set[R] && Ali::Cumulative_Restrictions.Violated[R]))
    return;
  // Looks for a unit whose file violates the restriction and which directly withs a unit whose
  // file sets it; indirect dependencies are not followed.
  for (Unit_Id U = Ali::First_Unit_Entry; U <= Units.Last(); ++U) {
    if (!Ali::Restrictions_Of(Units[U].My_ALI).Violated[R])
      continue;
    for (With_Id W = Units[U].First_With; W != Ali::No_With_Id && W <= Units[U].Last_With; ++W) {
      // The restrictions belong to a library file, so the with clause is resolved by its file name
      // and not by its unit name.
      const ALI_Id WA = ALI_Named(Withs[W].Afile);
      if (WA == Ali::No_ALI_Id || !Ali::Restrictions_Of(WA).Set[R])
        continue;
      Binderr::Error_Msg_Unit_1 = Units[U].Uname;
      Consistency_Error_Msg("unit $ compiled without restriction No_Default_Initialization");
      // Both messages insert a unit through the same variable, first the withing unit and then the
      // withed one.
      Binderr::Error_Msg_Unit_1 = Withs[W].Uname;
      Consistency_Error_Msg("withs unit $, compiled with restriction No_Default_Initialization");
    }
  }
}

void Check_Consistent_Interrupt_States() {
  if (Ali::Interrupt_States.Last() < 0)
    return;
  struct Setting {
    // The state 'n' marks an interrupt for which no setting has been stored yet.
    char State = 'n';
    ALI_Id File = Ali::No_ALI_Id;
    Types::Nat Line = 0;
  };
  // By interrupt number; the numbers come from the files and may be large.
  std::unordered_map<Types::Nat, Setting> Settings;

  for (ALI_Id A = Ali::First_ALI_Entry; A <= ALIs.Last(); ++A) {
    // No other test guards this loop, so a file without entries must have its first index above
    // its last.
    for (Types::Int K = ALIs[A].First_Interrupt_State; K <= ALIs[A].Last_Interrupt_State; ++K) {
      const Ali::Interrupt_State_Record &E = Ali::Interrupt_States[K];
      // The first mention of an interrupt creates a default entry, which the branch below fills
      // in.
      Setting &S = Settings[E.Interrupt_Id];
      if (S.State == 'n') {
        S = Setting{E.Interrupt_State, A, E.IS_Pragma_Line};
      } else if (S.State != E.Interrupt_State) {
        Binderr::Error_Msg_File_1 = ALIs[S.File].Sfile;
        Binderr::Error_Msg_Nat_1 = S.Line;
        Binderr::Error_Msg_File_2 = ALIs[A].Sfile;
        Binderr::Error_Msg_Nat_2 = E.IS_Pragma_Line;
        Consistency_Error_Msg("inconsistent interrupt states at {:# and {:#");
      }
    }
  }
}

void Check_Consistent_Dispatching_Policy() {
  bool Reported;
  const ALI_Id TDP_File =
      Check_Policy(Ali::Task_Dispatching_Policy_Specified, &Ali::ALIs_Record::Task_Dispatching_Policy,
                   "{ and { compiled with different task dispatching policies", Reported);

  // The partition-wide policies have been compared by now, so leaving here skips only the checks
  // on specific priorities.
  if (Ali::Specific_Dispatching.Last() < 0)
    return;
  struct Claim {
    char Policy = ' ';
    ALI_Id File = Ali::No_ALI_Id;
    Types::Nat Line = 0;
  };
  // The priorities claimed so far, as disjoint ranges by their first
  // priority: the ranges come from the files and may be large.
  struct Claimed_Range {
    // The last priority is inclusive. With 64 bits, the steps one past a range and one before the
    // next do not overflow at the ends of the priorities read.
    std::int64_t Last;
    Claim By;
  };
  std::map<std::int64_t, Claimed_Range> Claims;

  for (ALI_Id F = Ali::First_ALI_Entry; F <= ALIs.Last(); ++F) {
    for (Types::Int K = ALIs[F].First_Specific_Dispatching; K <= ALIs[F].Last_Specific_Dispatching;
         ++K) {
      const Ali::Specific_Dispatching_Record &E = Ali::Specific_Dispatching[K];
      // A partition-wide policy rules out any priority-specific one, so each entry is reported
      // against the first file that gives such a policy.
      if (Ali::Task_Dispatching_Policy_Specified != ' ' && TDP_File != Ali::No_ALI_Id) {
        Binderr::Error_Msg_File_1 = ALIs[F].Sfile;
        Binderr::Error_Msg_File_2 = ALIs[TDP_File].Sfile;
        Binderr::Error_Msg_Nat_1 = E.PSD_Pragma_Line;
        Consistency_Error_Msg(
            "Priority_Specific_Dispatching at {:# incompatible with Task_Dispatching_Policy at {");
      }
      const char LP = Ali::Locking_Policy_Specified;
      // Only a blank or 'C' locking policy goes with specific dispatching. The partition's single
      // character does not tell which files gave another policy, so all of them are searched and
      // each one is named.
      if (LP != ' ' && LP != 'C') {
        for (ALI_Id A = Ali::First_ALI_Entry; A <= ALIs.Last(); ++A) {
          if (ALIs[A].Locking_Policy == ' ' || ALIs[A].Locking_Policy == 'C')
            continue;
          Binderr::Error_Msg_File_1 = ALIs[F].Sfile;
          Binderr::Error_Msg_File_2 = ALIs[A].Sfile;
          Binderr::Error_Msg_Nat_1 = E.PSD_Pragma_Line;
          Consistency_Error_Msg(
              "Priority_Specific_Dispatching at {:# incompatible with Locking_Policy at {");
        }
      }
      // Each priority of E goes to the first entry that claimed it; a
      // priority claimed with another policy is reported, and ends E.
      std::int64_t P = E.First_Priority;
      // If 10 to 20 is claimed and an entry with the same policy covers 5 to 25, it claims 5 to 9,
      // skips to 21 and claims 21 to 25. With another policy it claims 5 to 9, is reported at 10
      // and stops.
      while (P <= E.Last_Priority) {
        // The first range that starts after P. As the ranges are disjoint, only the one before it
        // can contain P, and the comparison with begin makes sure there is one.
        auto Next = Claims.upper_bound(P);
        if (Next != Claims.begin() && std::prev(Next)->second.Last >= P) {
          const Claimed_Range &R = std::prev(Next)->second;
          if (R.By.Policy != E.Dispatching_Policy) {
            Binderr::Error_Msg_File_1 = ALIs[R.By.File].Sfile;
            Binderr::Error_Msg_File_2 = ALIs[F].Sfile;
            Binderr::Error_Msg_Nat_1 = R.By.Line;
            Binderr::Error_Msg_Nat_2 = E.PSD_Pragma_Line;
            Consistency_Error_Msg("overlapping priority ranges at {:# and {:#");
            break;
          }
          // Same policy: the earlier claim keeps its file and line for later messages, and the
          // walk resumes behind it.
          P = R.Last + 1;
          continue;
        }
        // The free gap ends at the entry's last priority or just before the next claimed range,
        // whichever comes first, which keeps the ranges disjoint.
        const std::int64_t Last =
            Next == Claims.end() ? E.Last_Priority : std::min<std::int64_t>(E.Last_Priority, Next->first - 1);
        Claims[P] = Claimed_Range{Last, Claim{E.Dispatching_Policy, F, E.PSD_Pragma_Line}};
        P = Last + 1;
      }
    }
  }
}

void Check_Configuration_Consistency() {
  // The checks pass nothing to one another, so their order decides only the order of the messages.
  // The tables have to be complete before the first one runs.
  Check_Consistent_Queuing_Policy();
  Check_Consistent_Locking_Policy();
  Check_Consistent_Partition_Elaboration_Policy();
  Check_Consistent_SSO_Default();
  Check_Consistent_Exception_Handling();
  Check_Consistent_Normalize_Scalars();
  Check_Consistent_Optimize_Alignment();
  Check_Consistent_Dynamic_Elaboration_Checking();
  Check_Consistent_Restrictions();
  Check_Consistent_Restriction_No_Default_Initialization();
  Check_Consistent_Interrupt_States();
  Check_Consistent_Dispatching_Policy();
}

} // namespace Bcheck
