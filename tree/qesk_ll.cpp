/*
 * Keeps three side tables keyed by node id: a linked node, a contract-only body and a flag, so
 * that none of these needs a field in the tree. Initialize empties them and registers
 * Copy_QESK_Node with the tree package. The getters of the two node tables answer Empty while
 * their mode option is off, whereas the setters store regardless.
 */
#include "tree/qesk_ll.hpp"

#include <array>
#include <utility>
#include <vector>

#include "core/opt.hpp"
#include "tree/atree.hpp"

namespace Qesk_LL {

using Sinfo::Node_Kind;
using Types::Empty;

namespace {

// A simple hash table of 4096 buckets indexed by the node id modulo 4096;
// a missing key reads as Default.
template <typename Element, Element Default> class Node_Table {
 public:
  void Reset() {
    for (auto &B : Buckets) B.clear();
  }
  // Overwrites an existing pair, so a key occurs at most once and Get can stop at its first match.
  void Set(Node_Id K, Element E) {
    auto &B = Buckets[Bucket(K)];
    for (auto &P : B)
      if (P.first == K) {
        P.second = E;
        return;
      }
    B.emplace_back(K, E);
  }
  Element Get(Node_Id K) const {
    for (const auto &P : Buckets[Bucket(K)])
      if (P.first == K) return P.second;
    return Default;
  }

 private:
  // The cast precedes the modulo because a negative id would otherwise give a negative remainder;
  // ids 3 and 4099 share bucket 3.
  static size_t Bucket(Node_Id K) { return static_cast<std::uint32_t>(K) % 4096u; }
  std::array<std::vector<std::pair<Node_Id, Element>>, 4096> Buckets;
};

Node_Table<Node_Id, Empty> QESK_Nodes;
Node_Table<Node_Id, Empty> Contract_Only_Body_Nodes;
Node_Table<bool, false> Contract_Only_Body_Flag;

}  // namespace

void Initialize() {
  QESK_Nodes.Reset();
  Contract_Only_Body_Nodes.Reset();
  Contract_Only_Body_Flag.Reset();
  Atree::Set_Reporting_Proc(&Copy_QESK_Node);
}

Node_Id Get_QESK_Node(Node_Id N) {
  if (!Opt::Generate_Qesk || N == Empty) return Empty;
  return QESK_Nodes.Get(N);
}

void Set_QESK_Node(Node_Id N, Node_Id Value) {
  // Empty passes the kind test, which lets Copy_QESK_Node hand on the absence of a link.
  if (Value != Empty &&
      !Atree::Nkind_In(Value, Node_Kind::N_QESK_Dispatch_Table_Tag_Init,
                       Node_Kind::N_QESK_Dispatching_Call, Node_Kind::N_QESK_Membership_Test))
    throw Types::Program_Error("qesk_ll: node of a kind outside the intermediate language");
  QESK_Nodes.Set(N, Value);
}

void Copy_QESK_Node(Node_Id Target, Node_Id Source) { Set_QESK_Node(Target, Get_QESK_Node(Source)); }

Node_Id Get_Contract_Only_Body(Node_Id E) {
  if (!Opt::Sarv_Mode || E == Empty) return Empty;
  return Contract_Only_Body_Nodes.Get(E);
}

void Set_Contract_Only_Body(Node_Id Node, Node_Id Value) { Contract_Only_Body_Nodes.Set(Node, Value); }
bool Is_Contract_Only_Body(Node_Id E) { return Contract_Only_Body_Flag.Get(E); }
void Set_Is_Contract_Only_Body(Node_Id E) { Contract_Only_Body_Flag.Set(E, true); }

}  // namespace Qesk_LL
