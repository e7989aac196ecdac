// Fuzzes the library information reader. The first byte chooses the mode
// (bit 0 tolerate errors, bit 1 cross-references only, bit 2 ignore the
// elaborate-desirable marks, bit 3 read only U and D lines, bit 4 ignore
// X lines); the rest is the file's text. No input may crash the reader,
// make it read outside the text, or leave records pointing outside their
// tables; the source table is then built from what was read.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "paths/ali.hpp"
#include "paths/ali_util.hpp"

namespace {

void Check(bool Condition) {
  if (!Condition)
    std::abort();
}

void Check_Tables(Ali::ALI_Id Id) {
  using namespace Ali;
  const ALIs_Record &A = ALIs[Id];
  Check(A.Ver_Len >= 0 && A.Ver_Len <= Ver_Max);
  Check(A.First_Unit >= First_Unit_Entry && A.First_Unit <= A.Last_Unit &&
        A.Last_Unit <= Units.Last());
  for (Unit_Id U = A.First_Unit; U <= A.Last_Unit; ++U) {
    const Unit_Record &R = Units[U];
    Check(R.My_ALI == Id);
    Check(R.First_With >= First_With_Entry && R.Last_With <= Withs.Last() &&
          R.First_With <= R.Last_With + 1);
    Check(R.First_Arg >= First_Arg_Entry && R.Last_Arg <= Args.Last() &&
          R.First_Arg <= R.Last_Arg + 1);
  }
  Check(A.First_Sdep >= 1 && A.Last_Sdep <= Sdep.Last() && A.First_Sdep <= A.Last_Sdep + 1);
  for (Nat S = 1; S <= Xref_Section.Last(); ++S) {
    Check(Xref_Section[S].First_Entity >= 1 &&
          Xref_Section[S].First_Entity <= Xref_Section[S].Last_Entity + 1 &&
          Xref_Section[S].Last_Entity <= Xref_Entity.Last());
  }
  for (Nat E = 1; E <= Xref_Entity.Last(); ++E)
    Check(Xref_Entity[E].First_Xref >= 1 &&
          Xref_Entity[E].First_Xref <= Xref_Entity[E].Last_Xref + 1 &&
          Xref_Entity[E].Last_Xref <= Xref.Last());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size == 0)
    return 0;
  const uint8_t Mode = Data[0];
  const std::string Text(reinterpret_cast<const char *>(Data + 1), Size - 1);

  Ali::Initialize_ALI();
  Ali::Args.Init();
  Ali::Interrupt_States.Init();
  Ali::Specific_Dispatching.Init();
  Ali::Util::Initialize_ALI_Source();
  Ali::Cumulative_Restrictions = Rident::No_Restrictions;

  const Ali::ALI_Id Id =
      Ali::Scan_ALI(Namet::Name_Find("fuzz.ali"), Text, (Mode & 4) != 0, true, (Mode & 2) != 0,
                    (Mode & 8) != 0 ? "D" : "", (Mode & 16) != 0 ? "X" : "", (Mode & 1) != 0,
                    false);
  if (Id == Ali::No_ALI_Id)
    return 0;
  Check(Id == Ali::ALIs.Last());
  Check_Tables(Id);

  // The source table, without looking for the sources.
  Opt::Check_Source_Files = false;
  Ali::Util::Set_Source_Table(Id);
  (void)Ali::Util::Time_Stamp_Mismatch(Id, true);
  return 0;
}
