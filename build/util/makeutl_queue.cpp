/*
 * Keeps one process-wide table of sources and hands them out in insertion order. Insertion tests
 * and sets a processed mark, held in the source record for Format_Vqobuild and in a hash table for
 * Format_Zorvmake, then appends; extraction only flags and counts the entry, so positions stay
 * valid until Initialize empties the table. With one queue per object directory, two further
 * structures hold positions into that table, and marking a directory busy or free withdraws or
 * restores its head.
 */
#include "build/util/makeutl_queue.hpp"

#include <array>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/debug.hpp"
#include "core/namet.hpp"
#include "core/output.hpp"
#include "core/table.hpp"

namespace Makeutl::Queue {

namespace {

struct Q_Record {
  Source_Info Info;
  bool Processed = false;
};

Table::Table<Q_Record, Int> Q{1, 1000, 100, "Makeutl.Queue.Q"};

// Position of the first entry not yet extracted, or Q.Last() + 1 when there is none. With a single
// queue it is also the next entry to hand out; in the other mode later entries may already have
// been extracted.
Int Q_First = 1;
Nat Q_Processed = 0;
bool Q_Initialized = false;
bool One_Queue_Per_Obj_Dir = false;

// The Format_Zorvmake marks: 2048 buckets chosen by the file name id.
constexpr Int Mark_Num = 2048;
struct Mark_Key {
  File_Name_Type File;
  Int Index;
  bool operator==(const Mark_Key &) const = default;
};
std::array<std::vector<Mark_Key>, Mark_Num> Marks;

// The cast to unsigned keeps the bucket non-negative even for a negative id. Id 5000 goes to
// bucket 904, which it shares with id 904, so look-ups still compare the whole key.
Int Hash(File_Name_Type F) {
  return static_cast<Int>(static_cast<unsigned>(F) % Mark_Num);
}

bool Is_Marked(File_Name_Type F, Int Index) {
  for (const Mark_Key &K : Marks[static_cast<size_t>(Hash(F))])
    if (K == Mark_Key{F, Index})
      return true;
  return false;
}

void Mark(File_Name_Type F, Int Index) {
  Marks[static_cast<size_t>(Hash(F))].push_back({F, Index});
}

// Busy object directories (kept across Initialize).
std::unordered_set<Path_Name_Type> Busy_Obj_Dirs;

// The mode with one queue per object directory: the unprocessed entries of
// each directory in queue order, and the first such entry of every
// directory that is not busy, ordered by queue position. Extract takes the
// smallest of those heads, which is the first unprocessed entry whose
// directory is available, without looking at the entries passed over.
constexpr Path_Name_Type No_Dir_Key = -1; // entries without an object directory
std::unordered_map<Path_Name_Type, std::deque<Int>> Waiting;
// Holds {front of the deque, directory} exactly for the directories that have waiting entries and
// are not busy. A change to a front or to the busy set has to update it, or entries are lost or
// taken too early.
std::set<std::pair<Int, Path_Name_Type>> Available_Heads;

// The Format_Vqobuild duplicate look-up: queued entries by path and index.
std::multimap<std::pair<Path_Name_Type, Int>, Int> By_Path;

bool Has_Obj_Dir(const Source_Info &S, Path_Name_Type &Dir) {
  Prj::Project_Id P = Prj::No_Project;
  if (S.Format == Source_Info_Format::Format_Vqobuild) {
    if (S.Id != Prj::No_Source)
      P = S.Id->Project;
  } else {
    P = S.Project;
  }
  if (P == Prj::No_Project)
    return false;
  Dir = P->Object_Directory.Name;
  return true;
}

Path_Name_Type Dir_Key(const Source_Info &S) {
  Path_Name_Type Dir = Types::No_Path;
  return Has_Obj_Dir(S, Dir) ? Dir : No_Dir_Key;
}

bool Is_Busy(Path_Name_Type Key) {
  return Key != No_Dir_Key && Busy_Obj_Dirs.contains(Key);
}

void Debug_Display(const Source_Info &S) {
  File_Name_Type F = S.File;
  Int Index = S.Index;
  if (S.Format == Source_Info_Format::Format_Vqobuild && S.Id != Prj::No_Source) {
    F = S.Id->File;
    Index = S.Id->Index;
  }
  if (F != Types::No_File)
    Output::Write_Str(Namet::Name_Spelling(F));
  if (Index != 0) {
    Output::Write_Str(", ");
    Output::Write_Int(Index);
  }
}

void Trace_Positions() {
  Output::Write_Str("   Q_First =");
  Output::Write_Int(Q_First);
  Output::Write_Eol();
  Output::Write_Str("   Q.Last =");
  Output::Write_Int(Q.Last());
  Output::Write_Eol();
}

// Test-and-set of the processed mark of an entry.
bool Was_Processed(const Source_Info &S) {
  if (S.Format == Source_Info_Format::Format_Vqobuild) {
    if (S.Id->In_The_Queue)
      return true;
    S.Id->In_The_Queue = true;
    return false;
  }
  if (Is_Marked(S.File, S.Index))
    return true;
  Mark(S.File, S.Index);
  return false;
}

Types::Name_Id Ultimate_Path(Prj::Project_Id P) {
  Prj::Project_Id U = Prj::Ultimate_Extending_Project_Of(P);
  return U == Prj::No_Project ? Types::No_Name : U->Path.Name;
}

void Mark_Processed(Int J) {
  Q[J].Processed = true;
  ++Q_Processed;
}

} // namespace

bool Insert_No_Roots(const Source_Info &Source) {
  if (Was_Processed(Source))
    return false;

  if (Source.Format == Source_Info_Format::Format_Vqobuild) {
    // The mark catches only the same source record. Another record with the same path and index,
    // whose project ends in the same extending project, is caught here: nothing is appended, yet
    // the answer is true, so Insert still goes on to the roots step.
    const auto Key = std::make_pair(Source.Id->Path.Name, Source.Id->Index);
    const Types::Name_Id New_Root = Ultimate_Path(Source.Id->Project);
    auto [First, Last] = By_Path.equal_range(Key);
    for (auto It = First; It != Last; ++It)
      if (Ultimate_Path(Q[It->second].Info.Id->Project) == New_Root)
        return true;
  }

  if (Prj::Current_Verbosity == Prj::Verbosity::High) {
    Output::Write_Str("Adding \"");
    Debug_Display(Source);
    Output::Write_Str("\" to the queue");
    Output::Write_Eol();
  }

  Q.Append({Source, false});
  const Int J = Q.Last();
  if (Source.Format == Source_Info_Format::Format_Vqobuild)
    By_Path.emplace(std::make_pair(Source.Id->Path.Name, Source.Id->Index), J);
  if (One_Queue_Per_Obj_Dir) {
    const Path_Name_Type Key = Dir_Key(Source);
    std::deque<Int> &W = Waiting[Key];
    W.push_back(J);
    // Only an entry that enters an empty deque becomes a head: with 4 waiting, adding 7 gives 4, 7
    // and the head stays 4. For a busy directory the head is left to Set_Obj_Dir_Free.
    if (W.size() == 1 && !Is_Busy(Key))
      Available_Heads.insert({J, Key});
  }

  if (Debug::Debug_Flag_Q) {
    Output::Write_Str("   Q := Q + [ ");
    Debug_Display(Source);
    Output::Write_Str(" ] ");
    Output::Write_Eol();
    Trace_Positions();
  }
  return true;
}

void Insert_Again(const Source_Info &Source) {
  // Its mark goes, for the insertion to set it again.
  std::vector<Mark_Key> &Bucket = Marks[static_cast<size_t>(Hash(Source.File))];
  // Without this the insertion would find the mark and refuse. An earlier entry for the same key
  // stays in the table.
  std::erase(Bucket, Mark_Key{Source.File, Source.Index});
  Insert_No_Roots(Source);
}

bool operator==(const Source_Info &L, const Source_Info &R) {
  if (L.Format != R.Format)
    return false;
  if (L.Format == Source_Info_Format::Format_Vqobuild)
    return L.Tree == R.Tree && L.Id == R.Id && L.Closure == R.Closure;
  return L.File == R.File && L.Unit == R.Unit && L.Index == R.Index && L.Project == R.Project &&
         L.Sid == R.Sid;
}

void Initialize(bool Queue_Per_Obj_Dir, bool Force) {
  if (!Force && Q_Initialized)
    return;
  Q_Initialized = true;
  // The marks of Format_Vqobuild sources are reached through the table, so they are cleared before
  // Set_Last drops the entries. Those of Format_Zorvmake sources last until Remove_Marks.
  for (Int J = 1; J <= Q.Last(); ++J)
    if (Q[J].Info.Format == Source_Info_Format::Format_Vqobuild && Q[J].Info.Id != Prj::No_Source)
      Q[J].Info.Id->In_The_Queue = false;
  Q.Set_Last(0);
  Q_Processed = 0;
  Q_First = 1;
  One_Queue_Per_Obj_Dir = Queue_Per_Obj_Dir;
  Waiting.clear();
  Available_Heads.clear();
  By_Path.clear();
}

bool Insert(const Source_Info &Source, bool With_Roots) {
  if (!Insert_No_Roots(Source))
    return false;
  if (With_Roots && Source.Format == Source_Info_Format::Format_Vqobuild)
    Insert_Roots(Source);
  return true;
}

void Extract(bool &Found, Source_Info &Source) {
  Found = false;
  if (One_Queue_Per_Obj_Dir) {
    if (Available_Heads.empty())
      return;
    // Pairs sort by position first, so this is the oldest available entry. With 1 and 2 in
    // directory A and 3 in B, 1 is taken and 2 becomes the head of A; if the caller then marks A
    // busy, the next call takes 3, and 2 is offered again once A is free.
    const auto [J, Key] = *Available_Heads.begin();
    Available_Heads.erase(Available_Heads.begin());
    std::deque<Int> &W = Waiting[Key];
    W.pop_front();
    if (!W.empty())
      Available_Heads.insert({W.front(), Key});
    Source = Q[J].Info;
    Mark_Processed(J);
    Found = true;
    // Entries can be taken out of order, so this may step over several: after 1 and 3 it stands at
    // 2, and taking 2 moves it to 4.
    while (Q_First <= Q.Last() && Q[Q_First].Processed)
      ++Q_First;
  } else if (Q_First <= Q.Last()) {
    Source = Q[Q_First].Info;
    Mark_Processed(Q_First);
    ++Q_First;
    Found = true;
  }

  if (Found && Debug::Debug_Flag_Q) {
    Output::Write_Str("   Q := Q - [ ");
    Debug_Display(Source);
    Output::Write_Str(" ]");
    Output::Write_Eol();
    Trace_Positions();
  }
}

bool Is_Empty() { return Q.Last() <= static_cast<Int>(Q_Processed); }

// Differs from Is_Empty when the remaining entries all wait for busy directories: work is left,
// but none can start now.
bool Is_Virtually_Empty() {
  if (One_Queue_Per_Obj_Dir)
    return Available_Heads.empty();
  return Is_Empty();
}

Nat Size() { return Q.Last(); }

Nat Processed() { return Q_Processed; }

File_Name_Type Element(Int Rank) {
  if (Rank < 1 || Rank > Q.Last())
    return Types::No_File;
  const Source_Info &S = Q[Rank].Info;
  if (S.Format == Source_Info_Format::Format_Vqobuild)
    return S.Id == Prj::No_Source ? Types::No_File : S.Id->File;
  return S.File;
}

bool Find_Zorvmake_Entry(File_Name_Type File, Int Index, Source_Info &Source) {
  for (Int J = Q.Last(); J >= 1; --J) {
    const Source_Info &S = Q[J].Info;
    if (S.Format == Source_Info_Format::Format_Zorvmake && S.File == File && S.Index == Index) {
      Source = S;
      return true;
    }
  }
  return false;
}

void Set_Obj_Dir_Busy(Path_Name_Type Obj_Dir) {
  if (!One_Queue_Per_Obj_Dir)
    return;
  // Being busy is not counted: a second call changes nothing, and a single Set_Obj_Dir_Free ends
  // it.
  if (!Busy_Obj_Dirs.insert(Obj_Dir).second)
    return;
  auto W = Waiting.find(Obj_Dir);
  if (W != Waiting.end() && !W->second.empty())
    Available_Heads.erase({W->second.front(), Obj_Dir});
}

void Set_Obj_Dir_Free(Path_Name_Type Obj_Dir) {
  if (!One_Queue_Per_Obj_Dir)
    return;
  if (Busy_Obj_Dirs.erase(Obj_Dir) == 0)
    return;
  auto W = Waiting.find(Obj_Dir);
  if (W != Waiting.end() && !W->second.empty())
    Available_Heads.insert({W->second.front(), Obj_Dir});
}

void Remove_Marks() {
  for (std::vector<Mark_Key> &B : Marks)
    B.clear();
}

} // namespace Makeutl::Queue
