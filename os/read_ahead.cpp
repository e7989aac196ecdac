#include "os/read_ahead.hpp"

#include "os/file_attributes.hpp"
#include "os/files.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <signal.h>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

namespace Os::Read_Ahead {
namespace {

enum class State : unsigned {
  Pending, // asked for, not begun
  Reading, // a reader is at it
  Done,    // answered
  Taken,   // answered and taken, or left to the caller
};

enum class Kind : unsigned char { Status, Contents };

// What is kept of a status: what the callers read of it.
struct Answer {
  int Error = 0;
  mode_t Mode = 0;
  uid_t Uid = 0;
  gid_t Gid = 0;
  off_t Size = 0;
  time_t Mtime = 0;
  long Mtime_Ns = 0;
  void Keep(const struct stat &St) {
    Mode = St.st_mode;
    Uid = St.st_uid;
    Gid = St.st_gid;
    Size = St.st_size;
    Mtime = St.st_mtim.tv_sec;
    Mtime_Ns = St.st_mtim.tv_nsec;
  }
  void Give(struct stat &St) const {
    St = {};
    St.st_mode = Mode;
    St.st_uid = Uid;
    St.st_gid = Gid;
    St.st_size = Size;
    St.st_mtim.tv_sec = Mtime;
    St.st_mtim.tv_nsec = Mtime_Ns;
  }
};

struct Named_Answer {
  std::string Path;
  Answer A;
  bool Used = false;
};

// One file asked for. The asking thread fills it before it is published,
// the reader that claims it answers it, and the asking thread takes the
// answer once its state says Done.
struct Entry {
  std::atomic<State> At{State::Pending};
  Kind What = Kind::Status;
  bool Answered = false; // Contents: the file's bytes are in Text
  std::string Path;
  bool Follow = false;   // Contents: the follower is to run, given Names_Dir
  std::string Names_Dir;
  Answer A;
  std::string Text;
  // Contents: the statuses of the files that the bytes name.
  std::vector<Named_Answer> Named;
};

// The contents held for the taking at one time, at most: beyond it, the
// files are left to their callers.
constexpr std::size_t Held_Limit = std::size_t{64} << 20;

// The published requests, in blocks that never move.
constexpr std::size_t Block_Bits = 12;
constexpr std::size_t Block_Size = std::size_t{1} << Block_Bits;
constexpr std::size_t Max_Blocks = 4096;

// A reader without work looks for some this long before it sleeps.
constexpr std::chrono::microseconds Idle_Spin{50};

// What the readers share with the asking thread. Made once and never
// destroyed: a reader still running when the process exits must not find
// it gone.
struct Shared {
  std::unique_ptr<Entry *[]> Blocks[Max_Blocks];
  std::atomic<std::size_t> Count{0}; // requests published
  std::atomic<std::size_t> Next{0};  // the next one to claim
  std::atomic<std::uint32_t> Wake{0};
  std::atomic<unsigned> Sleepers{0};
  std::atomic<bool> Stopping{false};
  std::atomic<std::size_t> Held{0};
  Follower Follow = nullptr;
  std::vector<std::thread> Readers;
};

Shared &The() {
  static Shared *S = new Shared;
  return *S;
}

// The asking thread's own: the entries it made (never destroyed either,
// as the readers write into them), and the answers it can take, by path,
// in a table of open addressing.
std::deque<Entry> &Entries = *new std::deque<Entry>;
struct Slot {
  std::uint64_t Hash = 0;
  Entry *E = nullptr;      // null in an empty slot
  std::int32_t Named = -1; // the status of a file named by E's contents
  std::string_view Path() const { return Named < 0 ? E->Path : E->Named[Named].Path; }
};
std::vector<Slot> Index;
std::size_t Index_Used = 0;
bool Started = false;

std::uint64_t Hash_Of(std::string_view Path) {
  std::uint64_t H = 0xcbf29ce484222325u;
  for (const char C : Path)
    H = (H ^ static_cast<unsigned char>(C)) * 0x100000001b3u;
  return H ^ (H >> 29);
}

// The slot of Path, or the empty one where it would go.
Slot &Slot_Of(std::string_view Path, std::uint64_t Hash) {
  const std::size_t Mask = Index.size() - 1;
  for (std::size_t I = Hash & Mask;; I = (I + 1) & Mask) {
    Slot &S = Index[I];
    if (S.E == nullptr || (S.Hash == Hash && S.Path() == Path))
      return S;
  }
}

// Room for one more path.
void Reserve_Slot() {
  if (!Index.empty() && 2 * (Index_Used + 1) <= Index.size())
    return;
  std::vector<Slot> Old = std::move(Index);
  Index.assign(Old.empty() ? 4096 : 2 * Old.size(), Slot{});
  for (const Slot &S : Old)
    if (S.E != nullptr)
      Slot_Of(S.Path(), S.Hash) = S;
}

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

void Read_Status(const std::string &Path, Answer &A) {
  struct stat St;
  A.Error = ::stat(Path.c_str(), &St) == 0 ? 0 : errno;
  if (A.Error == 0)
    A.Keep(St);
}

// Whether the answer is one to give: false when the file is left to the
// caller.
bool Read_Contents(Shared &S, Entry &E) {
  int FD;
  do {
    FD = ::open(E.Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (FD < 0 && errno == EINTR);
  if (FD < 0) {
    E.A.Error = errno;
    // Where the path leads to no file, nothing more is to be known of it;
    // any other failure is the caller's to look into.
    return Leads_To_No_File(E.A.Error);
  }
  struct stat St;
  bool Given = ::fstat(FD, &St) == 0;
  if (Given)
    E.A.Keep(St);
  if (Given && !S_ISREG(St.st_mode)) {
    E.A.Error = EINVAL;
  } else if (Given) {
    const std::size_t Length = static_cast<std::size_t>(St.st_size);
    Given = S.Held.fetch_add(Length, std::memory_order_relaxed) + Length <= Held_Limit;
    if (!Given) {
      S.Held.fetch_sub(Length, std::memory_order_relaxed);
    } else {
      E.Text.resize(Length);
      const std::size_t Got = Read_Fully(FD, E.Text.data(), Length);
      E.Text.resize(Got);
      S.Held.fetch_sub(Length - Got, std::memory_order_relaxed);
      E.A.Error = 0;
      E.Answered = true;
    }
  }
  Close(FD);
  return Given;
}

void Answer_Entry(Shared &S, Entry &E, std::vector<std::string> &Names) {
  bool Given = true;
  if (E.What == Kind::Status) {
    Read_Status(E.Path, E.A);
  } else {
    Given = Read_Contents(S, E);
    if (E.Answered && E.Follow && S.Follow != nullptr) {
      Names.clear();
      S.Follow(E.Path, E.Text, E.Names_Dir, Names);
      for (std::string &N : Names) {
        Named_Answer &Got = E.Named.emplace_back();
        Got.Path = std::move(N);
        Read_Status(Got.Path, Got.A);
      }
    }
  }
  E.At.store(Given ? State::Done : State::Taken, std::memory_order_release);
}

void Reader() {
  Shared &S = The();
  std::vector<std::string> Names;
  auto Idle_Since = std::chrono::steady_clock::now();
  unsigned Spins = 0;
  for (;;) {
    std::size_t N = S.Next.load(std::memory_order_relaxed);
    if (N < S.Count.load(std::memory_order_acquire)) {
      if (!S.Next.compare_exchange_weak(N, N + 1, std::memory_order_acq_rel))
        continue;
      Entry &E = *S.Blocks[N >> Block_Bits][N & (Block_Size - 1)];
      State Expected = State::Pending;
      if (E.At.compare_exchange_strong(Expected, State::Reading, std::memory_order_acq_rel))
        Answer_Entry(S, E, Names);
      Spins = 0;
      continue;
    }
    if (S.Stopping.load(std::memory_order_acquire))
      return;
    if (Spins == 0)
      Idle_Since = std::chrono::steady_clock::now();
    if (++Spins % 64 != 0 || std::chrono::steady_clock::now() - Idle_Since < Idle_Spin) {
      Pause();
      continue;
    }
    // Nothing for a while: sleep until a request or the stop comes.
    const std::uint32_t Seen_Wake = S.Wake.load(std::memory_order_seq_cst);
    S.Sleepers.fetch_add(1, std::memory_order_seq_cst);
    if (S.Count.load(std::memory_order_seq_cst) == N && !S.Stopping.load(std::memory_order_seq_cst))
      S.Wake.wait(Seen_Wake, std::memory_order_seq_cst);
    S.Sleepers.fetch_sub(1, std::memory_order_seq_cst);
    Spins = 0;
  }
}

void Wake_Readers(Shared &S) {
  S.Wake.fetch_add(1, std::memory_order_seq_cst);
  S.Wake.notify_all();
}

void Ask(std::string_view Path, Kind What, const std::string *Names_Dir = nullptr) {
  Shared &S = The();
  const std::size_t I = S.Count.load(std::memory_order_relaxed);
  if (I >= Block_Size * Max_Blocks)
    return; // no room: left to the caller
  Reserve_Slot();
  const std::uint64_t Hash = Hash_Of(Path);
  Slot &At = Slot_Of(Path, Hash);
  if (At.E != nullptr)
    return;
  Entry &E = Entries.emplace_back();
  E.What = What;
  E.Path = Path;
  if (Names_Dir != nullptr) {
    E.Follow = true;
    E.Names_Dir = *Names_Dir;
  }
  At = Slot{Hash, &E, -1};
  ++Index_Used;
  std::unique_ptr<Entry *[]> &Block = S.Blocks[I >> Block_Bits];
  if (!Block)
    Block = std::make_unique<Entry *[]>(Block_Size);
  Block[I & (Block_Size - 1)] = &E;
  S.Count.store(I + 1, std::memory_order_seq_cst);
  if (S.Sleepers.load(std::memory_order_seq_cst) > 0)
    Wake_Readers(S);
}

// The answered entry for Path, taken; null when there is none to take. A
// file that a reader is at is waited for, a little: about as long as
// reading it here would take.
Entry *Take_Entry(Entry &E) {
  State Now = E.At.load(std::memory_order_acquire);
  if (Now == State::Pending &&
      E.At.compare_exchange_strong(Now, State::Taken, std::memory_order_acq_rel))
    return nullptr;
  for (int Spin = 0; Now == State::Reading && Spin < 20000; ++Spin) {
    Pause();
    Now = E.At.load(std::memory_order_acquire);
  }
  if (Now != State::Done)
    return nullptr;
  E.At.store(State::Taken, std::memory_order_relaxed);
  return &E;
}

// The slot of the answer for Path, if one was asked for.
const Slot *Answer_Slot(const char *Path) {
  if (!Started || Path == nullptr || Index.empty())
    return nullptr;
  const std::string_view Wanted(Path);
  const Slot &S = Slot_Of(Wanted, Hash_Of(Wanted));
  return S.E == nullptr ? nullptr : &S;
}

} // namespace

void Start(unsigned Readers, Follower Follow) {
  if (Started || Readers == 0)
    return;
  Shared &S = The();
  S.Stopping.store(false);
  S.Follow = Follow;
  // The readers take no signal: the run's own handlers stay on its thread.
  sigset_t All, Old;
  ::sigfillset(&All);
  ::pthread_sigmask(SIG_SETMASK, &All, &Old);
  try {
    for (unsigned J = 0; J < Readers; ++J)
      S.Readers.emplace_back(Reader);
  } catch (const std::system_error &) {
    // Fewer readers, or none: the run asks for its files itself.
  }
  ::pthread_sigmask(SIG_SETMASK, &Old, nullptr);
  Started = true;
  if (S.Readers.empty())
    Stop();
}

void Stop() {
  if (!Started)
    return;
  Shared &S = The();
  S.Stopping.store(true, std::memory_order_seq_cst);
  Wake_Readers(S);
  for (std::thread &T : S.Readers)
    T.join();
  S.Readers.clear();
  for (auto &Block : S.Blocks)
    Block.reset();
  S.Count.store(0);
  S.Next.store(0);
  S.Held.store(0);
  Index.clear();
  Index_Used = 0;
  Entries.clear();
  Started = false;
}

bool Active() { return Started; }

void Status(std::string_view Path) {
  if (Started)
    Ask(Path, Kind::Status);
}

void Contents(std::string_view Path, const std::string *Names_Dir) {
  if (Started)
    Ask(Path, Kind::Contents, Names_Dir);
}

bool Take_Status(const char *Path, struct stat &St, int &Error) {
  const Slot *S = Answer_Slot(Path);
  if (S == nullptr)
    return false;
  if (S->Named >= 0) {
    Named_Answer &N = S->E->Named[S->Named];
    if (N.Used)
      return false;
    N.Used = true;
    N.A.Give(St);
    Error = N.A.Error;
    return true;
  }
  if (S->E->What != Kind::Status)
    return false;
  const Entry *E = Take_Entry(*S->E);
  if (E == nullptr)
    return false;
  E->A.Give(St);
  Error = E->A.Error;
  return true;
}

bool Take_Contents(const char *Path, struct stat &St, int &Error, std::string &Text) {
  const Slot *S = Answer_Slot(Path);
  if (S == nullptr || S->Named >= 0 || S->E->What != Kind::Contents)
    return false;
  Entry *E = Take_Entry(*S->E);
  if (E == nullptr)
    return false;
  E->A.Give(St);
  Error = E->A.Error;
  if (E->Answered)
    The().Held.fetch_sub(E->Text.size(), std::memory_order_relaxed);
  Text = std::move(E->Text);
  E->Text = std::string();
  // The statuses of the files it names become answers to take.
  for (std::size_t J = 0; J < E->Named.size(); ++J) {
    Reserve_Slot();
    const std::string_view Name = E->Named[J].Path;
    const std::uint64_t Hash = Hash_Of(Name);
    Slot &At = Slot_Of(Name, Hash);
    if (At.E == nullptr) {
      At = Slot{Hash, E, static_cast<std::int32_t>(J)};
      ++Index_Used;
    }
  }
  return true;
}

} // namespace Os::Read_Ahead
