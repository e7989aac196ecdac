#pragma once
// The growable array behind every package-level table of the tools.
//
// Elements are addressed by an integer index that starts at the table's low
// bound (often the first id of an id band), so an id is directly the index of
// its record. The storage is one contiguous block that grows by a percentage
// of its length (at least 10 elements); any operation that can grow the table
// can move the block, so pointers and references into it are invalid after
// such an operation. Elements above Last hold whatever the storage held.
//
// An instance is declared once, at namespace scope, by its owning unit:
//
//   inline Table::Table<Name_Entry, Name_Id> Name_Entries{
//       First_Name_Id, 6000, 100, "Name_Entries"};
//
// and the owner calls Init during its start-up.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <sys/mman.h>
#include <type_traits>

#include "core/debug.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/tree_io.hpp"
#include "core/types.hpp"

namespace Table {

using Types::Int;
using Types::Nat;
using Types::Pos;

// Resizes (or, given a null block, allocates) a block of raw memory; null when
// the memory is refused. The tables of trivially copyable elements allocate
// through it; tests replace it to exercise the exhaustion path.
using Realloc_Function = void *(*)(void *Block, size_t Size);
inline void *System_Realloc(void *Block, size_t Size) {
  return std::realloc(Block, Size);
}
inline Realloc_Function Realloc_Hook = &System_Realloc;

// A block of at least this many bytes is mapped from the system directly
// rather than taken from the heap: growing it remaps its pages instead of
// copying them, and its pages not yet reached are never touched.
inline constexpr size_t Map_Threshold = size_t{64} << 10;

inline size_t Mapped_Bytes(size_t Bytes) {
  constexpr size_t Page = 4096;
  return (std::max<size_t>(Bytes, 1) + Page - 1) / Page * Page;
}

// Resizes a block of Old_Bytes to New_Bytes, mapping it once it reaches
// Map_Threshold (Mapped tells, and is kept telling, which kind it is); null
// when the memory is refused, the block then being left as it was. Heap
// blocks go through Realloc_Hook.
inline void *Resize_Block(void *Block, bool &Mapped, size_t Old_Bytes, size_t New_Bytes) {
  if (Mapped) {
    void *P = mremap(Block, Mapped_Bytes(Old_Bytes), Mapped_Bytes(New_Bytes), MREMAP_MAYMOVE);
    return P == MAP_FAILED ? nullptr : P;
  }
  if (New_Bytes < Map_Threshold || Realloc_Hook != &System_Realloc)
    return Realloc_Hook(Block, New_Bytes);
  void *P = mmap(nullptr, Mapped_Bytes(New_Bytes), PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (P == MAP_FAILED)
    return nullptr;
  if (Block != nullptr) {
    std::memcpy(P, Block, std::min(Old_Bytes, New_Bytes));
    std::free(Block);
  }
  Mapped = true;
  return P;
}

inline void Free_Block(void *Block, bool Mapped, size_t Bytes) {
  if (Mapped)
    munmap(Block, Mapped_Bytes(Bytes));
  else
    std::free(Block);
}

// Reports "available memory exhausted" on standard error and raises
// Types::Unrecoverable_Error.
[[noreturn]] inline void Memory_Exhausted() {
  Output::Set_Standard_Error();
  Output::Write_Line("available memory exhausted");
  Output::Set_Standard_Output();
  throw Types::Unrecoverable_Error();
}

template <typename Table_Component_Type, typename Table_Index_Type = Int> class Table {
  static_assert(std::is_integral_v<Table_Index_Type>, "table index must be an integer type");
  static constexpr bool Raw = std::is_trivially_copyable_v<Table_Component_Type>;

public:
  using Component = Table_Component_Type;
  using Index = Table_Index_Type;

  // The formals of the table: low bound, initial number of elements (before
  // scaling by Opt.Table_Factor), growth in percent, name for the allocation
  // trace, and the size in bytes above which Release keeps spare room (0:
  // never).
  constexpr Table(Index Table_Low_Bound, Pos Table_Initial, Nat Table_Increment,
                  const char *Table_Name, Nat Release_Threshold = 0)
      : First(Table_Low_Bound), Min(static_cast<Int>(Table_Low_Bound)),
        Table_Initial(Table_Initial), Table_Increment(Table_Increment), Table_Name(Table_Name),
        Release_Threshold(Release_Threshold), Last_Val(Min - 1), Max_Val(Min - 1) {}

  Table(const Table &) = delete;
  Table &operator=(const Table &) = delete;
  ~Table() { Free_Storage(Storage, Capacity, Mapped); }

  // The storage taken away by Save, given back by Restore.
  struct Saved_Table {
    Int Last_Val;
    Int Max;
    Component *Table;
    Int Capacity;
    bool Mapped = false;
  };

  const Index First;
  const Int Min;

  // While set, the table must not grow; its owner sets it.
  bool Locked = false;

  // (Re)starts the table empty with Table_Factor * Table_Initial elements.
  // When the size does not change the old storage is kept as it is.
  void Init() {
    Int Old_Length = Length_Val;
    Locked = false;
    Last_Val = Min - 1;
    Max_Val = Min + Opt::Table_Factor * Table_Initial - 1;
    Length_Val = Max_Val - Min + 1;
    if (Length_Val != Old_Length)
      Reallocate();
  }

  Index Last() const { return static_cast<Index>(Last_Val); }

  // Index of the last allocated element, and the number of them.
  Int Max() const { return Max_Val; }
  Int Length() const { return Length_Val; }

  // Element I, for First <= I <= Max.
  Component &operator[](Index I) {
    assert(Storage != nullptr && static_cast<Int>(I) >= Min && static_cast<Int>(I) <= Max_Val);
    return Storage[static_cast<Int>(I) - Min];
  }
  const Component &operator[](Index I) const {
    assert(Storage != nullptr && static_cast<Int>(I) >= Min && static_cast<Int>(I) <= Max_Val);
    return Storage[static_cast<Int>(I) - Min];
  }

  // The storage: the element at First, or null when nothing is allocated.
  Component *Data() { return Storage; }
  const Component *Data() const { return Storage; }
  void *Address() { return Length_Val == 0 ? nullptr : static_cast<void *>(Storage); }

  void Increment_Last() {
    ++Last_Val;
    if (Last_Val > Max_Val)
      Reallocate();
  }

  void Decrement_Last() { --Last_Val; }

  void Set_Last(Index New_Val) {
    Int V = static_cast<Int>(New_Val);
    if (V < Last_Val) {
      Last_Val = V;
    } else {
      Last_Val = V;
      if (Last_Val > Max_Val)
        Reallocate();
    }
  }

  void Append(const Component &New_Val) { Set_Item(static_cast<Index>(Last_Val + 1), New_Val); }

  void Append_All(std::span<const Component> New_Vals) {
    for (const Component &C : New_Vals)
      Append(C);
  }
  void Append_All(std::initializer_list<Component> New_Vals) {
    for (const Component &C : New_Vals)
      Append(C);
  }

  // Stores Item at Index, growing the table when needed; an index above Last
  // raises Last to it. Item may be an element of this table.
  void Set_Item(Index I, const Component &Item) {
    Int V = static_cast<Int>(I);
    if (V > Max_Val) {
      Component Item_Copy = Item; // the growth may move the block Item lies in
      if (V > Last_Val) {
        Set_Last(I);
      } else {
        // Only after Free: the slot lies below Last but has no storage.
        Int Saved_Last = Last_Val;
        Last_Val = V;
        Reallocate();
        Last_Val = Saved_Last;
      }
      Storage[V - Min] = std::move(Item_Copy);
    } else {
      if (V > Last_Val)
        Set_Last(I);
      Storage[V - Min] = Item;
    }
  }

  // Trims the storage to the part in use (keeping 1/1000 spare room above
  // the release threshold).
  void Release() {
    Length_Val = Last_Val - Min + 1;
    uint64_t Bytes = static_cast<uint64_t>(Length_Val) * sizeof(Component);
    if (Release_Threshold != 0 && Bytes > static_cast<uint64_t>(Release_Threshold)) {
      Int Extra = Length_Val / 1000;
      Length_Val += Extra;
      Max_Val = Min + Length_Val - 1;
      if (Debug::Debug_Flag_D) {
        Output::Write_Str("--> Release_Threshold reached (length=");
        Output::Write_Str(std::to_string(Bytes));
        Output::Write_Str("): leaving room space for ");
        Output::Write_Int(Extra);
        Output::Write_Str(" components");
        Output::Write_Eol();
      }
    } else {
      Max_Val = Last_Val;
    }
    Reallocate();
  }

  // Frees the storage. Last is kept; the next extension allocates a new
  // block, starting from the initial size.
  void Free() {
    Free_Storage(Storage, Capacity, Mapped);
    Storage = nullptr;
    Capacity = 0;
    Mapped = false;
    Length_Val = 0;
    Max_Val = Min - 1;
  }

  // Takes the storage away and restarts the table empty.
  Saved_Table Save() {
    Saved_Table Result{Last_Val, Max_Val, Storage, Capacity, Mapped};
    Storage = nullptr;
    Capacity = 0;
    Mapped = false;
    Length_Val = 0;
    Init();
    return Result;
  }

  // Gives back storage taken by Save (the current storage is freed).
  void Restore(const Saved_Table &T) {
    Free_Storage(Storage, Capacity, Mapped);
    Last_Val = T.Last_Val;
    Max_Val = T.Max;
    Storage = T.Table;
    Capacity = T.Capacity;
    Mapped = T.Mapped;
    Length_Val = Max_Val - Min + 1;
  }

  // Writes Last, then the elements First .. Last as one data block.
  void Tree_Write() {
    static_assert(Raw, "only tables of plain data go to tree files");
    Tree_Io::Tree_Write_Int(Last_Val);
    Tree_Io::Tree_Write_Data(Address(), Block_Bytes(Last_Val - Min + 1));
  }

  // Reads back what Tree_Write wrote; the table is exactly as long as the
  // data read.
  void Tree_Read() {
    static_assert(Raw, "only tables of plain data come from tree files");
    Int N = Tree_Io::Tree_Read_Int();
    if (N < Min - 1)
      throw Tree_Io::Tree_Format_Error();
    Max_Val = N;
    Last_Val = N;
    Length_Val = N - Min + 1;
    Reallocate();
    Tree_Io::Tree_Read_Data(Address(), Block_Bytes(Last_Val - Min + 1));
  }

private:
  const Pos Table_Initial;
  const Nat Table_Increment;
  const char *const Table_Name;
  const Nat Release_Threshold;

  Int Last_Val;
  Int Max_Val;
  Int Length_Val = 0;
  Component *Storage = nullptr;
  Int Capacity = 0; // elements in the block Storage points to
  bool Mapped = false; // the block is a mapping of its own, not heap memory

  static Int Block_Bytes(Int Elements) {
    int64_t Bytes = static_cast<int64_t>(Elements) * static_cast<int64_t>(sizeof(Component));
    if (Bytes > Types::Int_Last)
      throw Types::Program_Error("table too large for a tree file");
    return static_cast<Int>(Bytes);
  }

  static void Free_Storage(Component *Block, Int Elements, bool Is_Mapped) {
    if constexpr (Raw) {
      Free_Block(Block, Is_Mapped, static_cast<size_t>(Elements) * sizeof(Component));
    } else {
      (void)Elements;
      (void)Is_Mapped;
      delete[] Block;
    }
  }

  void Reallocate() {
    if (Max_Val < Last_Val) {
      Types::Assert(!Locked, "growth of a locked table");
      int64_t Len = std::max<int64_t>(Length_Val, Table_Initial);
      int64_t New_Max;
      do {
        int64_t New_Length = Len * (100 + static_cast<int64_t>(Table_Increment)) / 100;
        Len = std::max(New_Length, Len + 10);
        New_Max = Min + Len - 1;
      } while (New_Max < Last_Val);
      if (New_Max > Types::Int_Last)
        Memory_Exhausted(); // no index could address that many elements
      Length_Val = static_cast<Int>(Len);
      Max_Val = static_cast<Int>(New_Max);
      if (Debug::Debug_Flag_D) {
        Output::Write_Str("--> Allocating new ");
        Output::Write_Str(Table_Name);
        Output::Write_Str(" table, size = ");
        Output::Write_Int(Max_Val - Min + 1);
        Output::Write_Eol();
      }
    }

    Int New_Capacity = Max_Val - Min + 1;
    size_t New_Size = static_cast<size_t>(New_Capacity) * sizeof(Component);
    if constexpr (Raw) {
      if (Storage == nullptr || New_Size != 0) {
        void *Block = Resize_Block(Storage, Mapped,
                                   static_cast<size_t>(Capacity) * sizeof(Component), New_Size);
        if (Block == nullptr) {
          if (Length_Val != 0)
            Memory_Exhausted();
        } else {
          Storage = static_cast<Component *>(Block);
          Capacity = New_Capacity;
        }
      }
    } else {
      if (Storage == nullptr || New_Capacity != 0) {
        Component *Block = new Component[static_cast<size_t>(std::max(New_Capacity, 1))];
        Int Keep = std::min(Capacity, New_Capacity);
        for (Int I = 0; I < Keep; ++I)
          Block[I] = std::move(Storage[I]);
        delete[] Storage;
        Storage = Block;
        Capacity = New_Capacity;
      }
    }
  }
};

} // namespace Table
