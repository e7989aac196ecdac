// Fuzzes the reading of tree files: the sections of the node store, the
// list store, the aspect table and the unit table, in the order they are
// written. No input may crash a reader, make it take memory out of
// proportion to the file, or leave tables that the accessors read outside
// of; a refused file raises one of the tree units' own exceptions. What was
// read is then walked through the accessors, node by node and list by list.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "core/output.hpp"
#include "core/tree_io.hpp"
#include "tree/aspects.hpp"
#include "tree/atree.hpp"
#include "tree/lib.hpp"
#include "tree/nlists.hpp"

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

// Reads every node and list through the accessors; each may refuse a
// record with Assert_Failure, none may read outside its table.
void Walk_What_Was_Read() {
  const Types::Node_Id Last = Atree::Last_Node_Id();
  for (Types::Node_Id N = 0; N <= Last; ++N) {
    try {
      (void)Atree::Nkind(N);
      (void)Atree::Sloc(N);
      (void)Atree::Parent(N);
      (void)Atree::Original_Node(N);
      if (Atree::Has_Extension(N) && Sinfo::Is_Entity_Kind(Atree::Nkind(N))) {
        (void)Atree::Ekind(N);
        (void)Atree::Unchecked_Access::Field41(N);
        (void)Atree::Unchecked_Access::Flag317(N);
      }
      if (Sinfo::Is_Expression_Kind(Atree::Nkind(N))) (void)Atree::Paren_Count(N);
      (void)Aspects::Aspect_Specifications(N);
    } catch (const Types::Assert_Failure &) {
    } catch (const Types::Program_Error &) {
    }
  }
  for (Types::List_Id L = Types::List_Low_Bound; L <= Nlists::Last_List_Id(); ++L) {
    try {
      // A list whose links come back on themselves ends after as many
      // steps as there are nodes.
      Types::Node_Id M = Nlists::First(L);
      for (Types::Node_Id Steps = 0; M != Types::Empty && Steps <= Last; ++Steps)
        M = Nlists::Next(M);
    } catch (const Types::Assert_Failure &) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  const int Fd = memfd_create("tree", 0);
  Check(Fd >= 0);
  Check(write(Fd, Data, Size) == static_cast<ssize_t>(Size));
  Check(lseek(Fd, 0, SEEK_SET) == 0);

  // The reader's notes on refused blocks go nowhere.
  Output::Set_Special_Output(Output::Ignore_Output);
  Atree::Initialize();
  Nlists::Initialize();
  Lib::Initialize();
  Aspects::Start_Up();
  bool Read = false;
  try {
    Tree_Io::Tree_Read_Initialize(Fd);
    Atree::Tree_Read();
    Nlists::Tree_Read();
    Aspects::Tree_Read();
    Lib::Tree_Read();
    Read = true;
  } catch (const Tree_Io::Tree_Format_Error &) {
  } catch (const Types::Assert_Failure &) {
  }
  close(Fd);
  Output::Cancel_Special_Output();

  // The store keeps its invariants: one flags byte, one original node and
  // one pair of list links per node.
  if (Read) {
    Check(Atree::Flags.Last() == Atree::Nodes.Last());
    Check(Atree::Orig_Nodes.Last() == Atree::Nodes.Last());
    Check(Nlists::Next_Node.Last() == Atree::Nodes.Last());
  }
  if (Atree::Flags.Last() == Atree::Nodes.Last() &&
      Atree::Orig_Nodes.Last() == Atree::Nodes.Last() &&
      Nlists::Next_Node.Last() == Atree::Nodes.Last() &&
      Nlists::Prev_Node.Last() == Atree::Nodes.Last())
    Walk_What_Was_Read();
  return 0;
}
