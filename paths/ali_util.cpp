/*
 * Follows with clauses from one library information file to the files they name, then checks the
 * recorded source dependencies against the sources themselves. Read_Withed_ALIs fills the tables
 * of Ali through Scan_ALI; Set_Source_Table condenses their dependency lines into one Source entry
 * per source name; Time_Stamp_Mismatch compares a file's lines with those entries, so it has to
 * run after Set_Source_Table. The name-table integer of a source name links it to its entry, and
 * Initialize_ALI_Source breaks these links before a new round. Stamps decide most cases, with
 * precise times and text checksums settling those that stamps leave open.
 */
#include "paths/ali_util.hpp"

#include <string>
#include <unordered_map>

#include "core/debug.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/stringt.hpp"
#include "paths/binderr.hpp"
#include "paths/osint.hpp"

namespace Ali::Util {

namespace {

// Readies Source during static initialization, so that entries can be appended even if
// Initialize_ALI_Source has not been called yet.
struct Startup {
  Startup() { Source.Init(); }
} Startup_Instance;

// The source entry of F, when F's name-table link still designates one.
Source_Id Source_Of(File_Name_Type F) {
  if (!Namet::Is_Valid_Name(F))
    return No_Source_Id;
  // The same integer serves as ALI_Id or Unit_Id for other names, so the value alone proves
  // nothing. The range test must come first, since it guards the indexing; the entry must then
  // name F itself. A link of 7 counts only if Source has an entry 7 and its Sfile is F.
  const Types::Int S = Namet::Get_Name_Table_Int(F);
  return S >= First_Source_Entry && S <= Source.Last() && Source[S].Sfile == F ? S
                                                                             : No_Source_Id;
}

// The file read for F, when F's name-table link designates one.
bool Already_Read(File_Name_Type F) {
  const Types::Int A = Namet::Get_Name_Table_Int(F);
  return A != 0;
}

} // namespace

// The unsigned conversion keeps the result within 0 to 1000, as the bucket index of
// Interfaces_Table requires; an id of 2003 gives 1.
Types::Int Hash(File_Name_Type F) {
  return static_cast<Types::Int>(static_cast<uint32_t>(F) % 1001u);
}

// The buckets are allocated on the first call. A key is held once: setting it again replaces its
// element.
void Interfaces_Table::Set(File_Name_Type F, bool Element) {
  if (Table_.empty())
    Table_.resize(static_cast<size_t>(Buckets));
  std::vector<Entry> &B = Table_[static_cast<size_t>(Hash(F))];
  for (Entry &E : B)
    if (E.Key == F) {
      E.Element = Element;
      return;
    }
  B.push_back(Entry{F, Element});
}

bool Interfaces_Table::Get(File_Name_Type F) const {
  // Before the first Set there are no buckets at all, and indexing one would run off the empty
  // vector.
  if (Table_.empty())
    return false;
  for (const Entry &E : Table_[static_cast<size_t>(Hash(F))])
    if (E.Key == F)
      return E.Element;
  return false;
}

void Interfaces_Table::Reset() {
  for (std::vector<Entry> &B : Table_)
    B.clear();
}

namespace {
// By ALI_Id: the file scanned and its full time.
std::unordered_map<ALI_Id, std::pair<File_Name_Type, Os::Precise_Time>> Lib_Times;
} // namespace

// The time is that of Osint's current library file, so this has to be called before another
// library file is read. A failed scan, which has no id, records nothing.
void Record_Lib_Time(ALI_Id A) {
  if (A != No_ALI_Id)
    Lib_Times.insert_or_assign(A, std::pair{ALIs[A].Afile, Osint::Current_Library_File_Time()});
}

// Ids are handed out afresh once the ALIs table is emptied, so an entry here may stem from an
// earlier round. It is used only if A is still in the table and names the same file; otherwise the
// time is unknown.
Os::Precise_Time Lib_Time_Of(ALI_Id A) {
  const auto Found = Lib_Times.find(A);
  if (Found == Lib_Times.end() || A > ALIs.Last() || Found->second.first != ALIs[A].Afile)
    return Os::No_Precise_Time;
  return Found->second.second;
}

void Initialize_ALI_Source() {
  Lib_Times.clear();
  for (Source_Id S = First_Source_Entry; S <= Source.Last(); ++S) {
    // The links are cleared while the records still exist, because after Source.Init the names can
    // no longer be reached from here.
    if (Namet::Is_Valid_Name(Source[S].Sfile))
      Namet::Set_Name_Table_Int(Source[S].Sfile, 0);
    Source[S].Source_Found = false;
  }
  Source.Init();
  Interfaces.Reset();
}

void Read_Withed_ALIs(ALI_Id Id, bool Ignore_Errors) {
  // A walk of the with graph in depth-first order, with an explicit stack
  // so that a long chain of units cannot exhaust the process stack. Each
  // frame is a file whose withs are being read, at its next with.
  struct Frame {
    ALI_Id Id;
    // U and W are the place to resume at once the files pushed above this frame are finished.
    Unit_Id U;
    With_Id W;
    bool Ignore_Errors;
  };
  std::vector<Frame> Stack;
  // The files of the frames on the stack: a file being walked further up
  // is not read again (a file with errors is unlinked after its read, and
  // a cycle through it would otherwise never end).
  std::unordered_map<File_Name_Type, Types::Int> On_Path;

  // A file without units still gets a frame, which the loop pops on its next turn without touching
  // Units.
  auto Push = [&](ALI_Id A, bool Ignore) {
    Frame F{A, ALIs[A].First_Unit, No_With_Id, Ignore};
    if (F.U != No_Unit_Id && F.U <= ALIs[A].Last_Unit)
      F.W = Units[F.U].First_With;
    Stack.push_back(F);
    ++On_Path[ALIs[A].Afile];
  };
  auto Pop = [&] {
    const File_Name_Type Afile = ALIs[Stack.back().Id].Afile;
    if (--On_Path[Afile] == 0)
      On_Path.erase(Afile);
    Stack.pop_back();
  };

  Push(Id, Ignore_Errors);
  while (!Stack.empty()) {
    Frame &F = Stack.back();
    if (F.U == No_Unit_Id || F.U > ALIs[F.Id].Last_Unit) {
      Pop();
      continue;
    }
    if (F.W > Units[F.U].Last_With) {
      ++F.U;
      if (F.U <= ALIs[F.Id].Last_Unit)
        F.W = Units[F.U].First_With;
      continue;
    }
    // Both values are taken out of the frame now: Push below may reallocate the stack and leave F
    // dangling. W is advanced before the descent, so the walk resumes at the following with.
    const With_Id W = F.W++;
    const bool Ignore = F.Ignore_Errors;
    const File_Name_Type Afile = Withs[W].Afile;
    const bool Readable = Namet::Is_Valid_Name(Afile);

    if (Readable && !Already_Read(Afile) && On_Path.find(Afile) == On_Path.end()) {
      Osint::Text_Buffer_Ptr Text = Osint::Read_Library_Info(Afile, false);
      if (!Text) {
        if (Ignore)
          continue;
        Binderr::Error_Msg_File_1 = Afile;
        Binderr::Error_Msg_File_2 = Withs[W].Sfile;
        Binderr::Error_Msg("{ not found, { must be compiled");
        Namet::Set_Name_Table_Int(Afile, 0);
        // The rest of this file's withs are not looked at.
        Pop();
        continue;
      }

      const ALI_Id Idread = Scan_ALI(Afile, *Text, false, false, false, "", "X", false, false);
      Record_Lib_Time(Idread);
      Text.reset();

      if (ALIs[Idread].Compile_Errors && !Ignore) {
        Binderr::Error_Msg_File_1 = Withs[W].Sfile;
        Binderr::Error_Msg("{ had errors, must be fixed, and recompiled");
        // Removing the link makes the file count as unread, so a later with naming it, outside its
        // own walk, reads and reports it again. Its own withs are still followed below, unless it
        // is an interface.
        Namet::Set_Name_Table_Int(Afile, 0);
      } else if (ALIs[Idread].No_Object && !Opt::Zorvprove_Mode && !Ignore) {
        Binderr::Error_Msg_File_1 = Withs[W].Sfile;
        Binderr::Error_Msg("{ must be recompiled");
        Namet::Set_Name_Table_Int(Afile, 0);
      }

      if (ALIs[Idread].SAL_Interface) {
        // The walk stops at a library interface: its withs are not followed. Its name goes into
        // Interfaces so that later withs of the same file, which do not read it again, can be
        // marked too.
        Withs[W].SAL_Interface = true;
        Opt::Interface_Library_Unit = true;
        Interfaces.Set(Afile, true);
      } else {
        // The caller's Ignore_Errors covers just the withs of the starting file; files further
        // down are walked with errors reported.
        Push(Idread, false);
      }
    } else if (Opt::Interface_Library_Unit && Interfaces.Get(Afile)) {
      Withs[W].SAL_Interface = true;
    }
  }
}

// Identical is stricter than ==. Stamps that are equal without being identical call for a
// checksum, and so do identical stamps when the source is later than the library file by precise
// time, as after an edit too quick for the stamp to show. An unknown precise time raises no doubt,
// and the answer stays Same.
Dependency_State Compare_Dependency(const Time_Stamp_Type &Recorded, const Time_Stamp_Type &Found,
                                    const Os::Precise_Time &Source_Time,
                                    const Os::Precise_Time &Lib_Time) {
  if (!Recorded.Identical(Found))
    return Recorded == Found ? Dependency_State::Check_Checksum : Dependency_State::Changed;
  if (Source_Time.Known() && Lib_Time.Known() && Source_Time > Lib_Time)
    return Dependency_State::Check_Checksum;
  return Dependency_State::Same;
}

// Stamps decide first, and precise times only break a tie. With equal stamps and either precise
// time unknown, the part is not considered later.
bool Part_Later(const Time_Stamp_Type &Part, const Os::Precise_Time &Part_Time,
                const Time_Stamp_Type &Product, const Os::Precise_Time &Product_Time) {
  if (Part > Product)
    return true;
  if (Part != Product || !Part_Time.Known() || !Product_Time.Known())
    return false;
  return Part_Time > Product_Time;
}

void Set_Source_Table(ALI_Id A) {
  for (Sdep_Id D = ALIs[A].First_Sdep; D != No_Sdep_Id && D <= ALIs[A].Last_Sdep; ++D) {
    const File_Name_Type F = Sdep[D].Sfile;
    if (!Namet::Is_Valid_Name(F))
      continue;
    Source_Id S = Source_Of(F);

    if (S == No_Source_Id) {
      Source.Append(Source_Record{});
      S = Source.Last();
      Namet::Set_Name_Table_Int(F, S);
      Source[S].Sfile = F;
      Source[S].All_Timestamps_Match = true;
      Source[S].All_Checksums_Match = true;

      if (Opt::Check_Source_Files) {
        const Time_Stamp_Type Stamp = Osint::Source_File_Stamp(F, Source[S].Time);
        // A blank first character means that no source was found. The recorded stamp then stands
        // in, and Stamp_File names the library file it came from instead of the source.
        if (Stamp(1) == ' ') {
          Source[S].Stamp = Sdep[D].Stamp;
          Source[S].Source_Found = false;
          Source[S].Stamp_File = ALIs[A].Afile;
          if (Opt::All_Sources) {
            Binderr::Error_Msg_File_1 = F;
            Binderr::Error_Msg("cannot locate {");
          }
        } else {
          Source[S].Stamp = Stamp;
          Source[S].Source_Found = true;
          Source[S].Stamp_File = F;
          // A source edited since this line was written must be looked at
          // again even when no other line names it.
          if (Sdep[D].Stamp != Stamp)
            Source[S].All_Timestamps_Match = false;
        }
      } else {
        Source[S].Stamp = Sdep[D].Stamp;
        Source[S].Source_Found = false;
        Source[S].Stamp_File = ALIs[A].Afile;
      }
    } else {
      // The comparison is with the checksum of the line handled just before for this source, as
      // the end of the loop stores each one. For lines carrying 5, 5 and 9 the third clears the
      // flag, and nothing here sets it again. A line holding Checksum_Error clears it too.
      if (!Checksums_Match(Sdep[D].Checksum, Source[S].Checksum))
        Source[S].All_Checksums_Match = false;

      if (Sdep[D].Stamp != Source[S].Stamp) {
        Source[S].All_Timestamps_Match = false;

        // Without Check_Source_Files the disk is consulted only now that two records disagree; the
        // stamp of an existing file then overrides both.
        if (!Opt::Check_Source_Files) {
          const std::string Name = Namet::Get_Name_String(F);
          Osint::File_Attributes Attr = Osint::Unknown_Attributes;
          if (Osint::Is_Regular_File(Name.c_str(), &Attr)) {
            Os::Precise_Time Time;
            const Time_Stamp_Type Stamp = Osint::Source_File_Stamp(F, Time);
            if (Stamp(1) != ' ') {
              Source[S].Time = Time;
              Source[S].Stamp = Stamp;
              Source[S].Source_Found = true;
              Source[S].Stamp_File = F;
            }
          }
        }

        // With no source to settle it, the latest recorded stamp wins: of 10:00 and 10:05 the
        // entry keeps 10:05, along with the library file that gave it.
        if (!Source[S].Source_Found && Sdep[D].Stamp > Source[S].Stamp) {
          Source[S].Stamp = Sdep[D].Stamp;
          Source[S].Stamp_File = ALIs[A].Afile;
        }
      }
    }

    Source[S].Checksum = Sdep[D].Checksum;
  }
}

void Set_Source_Table() {
  for (ALI_Id A = First_ALI_Entry; A <= ALIs.Last(); ++A)
    Set_Source_Table(A);
}

// Returns the first source that makes A out of date, or No_File. With Read_Only a missing source
// is tolerated. The dependency lines of A may be changed on the way; see the minimal recompilation
// step.
File_Name_Type Time_Stamp_Mismatch(ALI_Id A, bool Read_Only, const Os::Precise_Time &Lib_Time) {
  for (Sdep_Id D = ALIs[A].First_Sdep; D != No_Sdep_Id && D <= ALIs[A].Last_Sdep; ++D) {
    const Source_Id S = Source_Of(Sdep[D].Sfile);
    if (S == No_Source_Id)
      continue; // not entered by Set_Source_Table

    {
      // The common case, decided without more: a source found with the
      // very stamp recorded, not later than the library file.
      const Source_Record &Src = Source[S];
      if (Src.Source_Found && Sdep[D].Stamp.Identical(Src.Stamp) &&
          !(Src.Time.Known() && Lib_Time.Known() && Src.Time > Lib_Time))
        continue;
    }

    const Dependency_State State =
        Source[S].Source_Found
            ? Compare_Dependency(Sdep[D].Stamp, Source[S].Stamp, Source[S].Time, Lib_Time)
            : (Sdep[D].Stamp != Source[S].Stamp ? Dependency_State::Changed
                                                : Dependency_State::Same);
    if (State == Dependency_State::Check_Checksum && Source[S].Source_Found) {
      // The stamps cannot tell an edit from none: the text's checksum
      // against the one recorded by this line does.
      Stringt::Mark();
      const bool Same_Text =
          Checksums_Match(Get_File_Checksum(Sdep[D].Sfile), Sdep[D].Checksum);
      Stringt::Release();
      if (Same_Text)
        continue;
      if (Debug::Debug_Flag_T) {
        Output::Write_Str("Source: \"");
        Namet::Write_Name(Sdep[D].Sfile);
        Output::Write_Str("\" has the same time stamp but another checksum");
        Output::Write_Eol();
      }
      // Returned directly, because the stamps compare equal here and the final test would let the
      // source pass.
      return Source[S].Sfile;
    }

    if (Opt::Minimal_Recompilation && State == Dependency_State::Changed) {
      Stringt::Mark();
      if (Checksums_Match(Get_File_Checksum(Sdep[D].Sfile), Source[S].Checksum)) {
        if (Opt::Verbose_Mode) {
          Output::Write_Str("   ");
          Namet::Write_Name(Sdep[D].Sfile);
          Output::Write_Str(": up to date, different timestamps but same checksum");
          Output::Write_Eol();
        }
        // Taking over the found stamp makes the final test below see no difference. The change
        // stays in Sdep, so later comparisons of this line start from the new stamp.
        Sdep[D].Stamp = Source[S].Stamp;
      }
      Stringt::Release();
    }

    const bool Found = Source[S].Source_Found;
    // A missing source is reported unless Read_Only is set, whatever its stamps; a source that was
    // found is reported only if its stamp still differs.
    if ((Found || !Read_Only) && (!Found || Sdep[D].Stamp != Source[S].Stamp)) {
      if (Found && Debug::Debug_Flag_T) {
        Output::Write_Str("Source: \"");
        Namet::Write_Name(Sdep[D].Sfile);
        Output::Write_Char('"');
        Output::Write_Eol();
        Output::Write_Str("   time stamp expected: ");
        Output::Write_Str(Sdep[D].Stamp.Image());
        Output::Write_Eol();
        Output::Write_Str("      time stamp found: ");
        Output::Write_Str(Source[S].Stamp.Image());
        Output::Write_Eol();
      }
      return Source[S].Sfile;
    }
  }
  return Types::No_File;
}

// Checksum_Error stands for each kind of failure: no such source, no scanner installed, or a scan
// that fails. Checksum_Loads counts the attempts to scan, failed ones included.
Word Get_File_Checksum(File_Name_Type Fname) {
  const File_Name_Type Full = Osint::Find_File(Fname, Osint::File_Type::Source);
  if (Full == Types::No_File || Checksum_Scanner == nullptr)
    return Checksum_Error;
  Word Checksum = Checksum_Error;
  ++Checksum_Loads;
  if (!Checksum_Scanner(Namet::Name_Spelling(Full), Checksum))
    return Checksum_Error;
  return Checksum;
}

// Checksum_Error matches nothing, not even itself, so two files that could not be scanned are
// never taken for the same text.
bool Checksums_Match(Word Checksum1, Word Checksum2) {
  return Checksum1 == Checksum2 && Checksum1 != Checksum_Error;
}

} // namespace Ali::Util
