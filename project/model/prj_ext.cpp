/*
 * Keeps the external values of one project environment and decides which source answers for a
 * name. Add and Check enter values under a canonical name, and a value is refused when a stronger
 * source has already given one. Value_Of asks the table first, then the process environment, then
 * falls back to the default, and it stores what the environment gave. Copies of a handle share one
 * table, so an entry or a reset made through one is seen through the others. Initialize has to
 * come before Add, while Value_Of, Reset and Free accept a handle without a table.
 */
#include "project/model/prj_ext.hpp"

#include <optional>
#include <string>

#include "core/namet.hpp"
#include "os/env.hpp"
#include "paths/osint.hpp"
#include "project/model/prj.hpp"

namespace Prj::Ext {

namespace {

// The C library sees a name only up to its first NUL, so such a name would
// read or set another variable than the one named: it counts as unset and
// is never set.
bool Is_Usable_Env_Name(std::string_view Name) {
  return !Name.empty() && Name.find('\0') == std::string_view::npos;
}

// The value of the environment variable when it is set and not empty.
std::optional<std::string> Non_Empty_Env(std::string_view Name) {
  if (!Is_Usable_Env_Name(Name))
    return std::nullopt;
  std::optional<std::string> V = Os::Getenv(Name);
  if (V && V->empty())
    return std::nullopt;
  return V;
}

std::string Canonical_Env_Name(std::string_view Name) {
  std::string S(Name);
  Osint::Canonical_Case_Env_Var_Name(S);
  return S;
}

std::string_view Image(External_Source S) {
  switch (S) {
  case External_Source::From_Command_Line:
    return "FROM_COMMAND_LINE";
  case External_Source::From_Environment:
    return "FROM_ENVIRONMENT";
  case External_Source::From_External_Attribute:
    break;
  }
  return "FROM_EXTERNAL_ATTRIBUTE";
}

// Only the handle is const, not the table behind it, so a caller with a const handle can still
// enter values.
Name_To_Name_HTable &Table_Of(const External_References &Self) {
  if (!Self.Refs)
    throw Types::Program_Error("external references used before their initialisation");
  return *Self.Refs;
}

// Set and Get index the bucket vector with the hash unchecked, so its size has to agree with the
// range of Prj::Hash.
static_assert(Name_To_Name_HTable::Buckets_Count == Prj::Hash_Table_Size);

Types::Int Bucket_Of(Name_Id Key) {
  return Prj::Hash(Key);
}

} // namespace

Name_Id Get_Key(Name_To_Name_Ptr E) {
  return E->Key;
}

Name_To_Name_Ptr Next(Name_To_Name_Ptr E) {
  return E->Next;
}

void Set_Next(Name_To_Name_Ptr E, Name_To_Name_Ptr Next) {
  E->Next = Next;
}

void Name_To_Name_HTable::Set(const Name_To_Name &E) {
  if (Buckets.empty())
    Buckets.assign(static_cast<size_t>(Buckets_Count), nullptr);
  // Each entry has its own heap block, so the raw pointers in buckets and chains stay valid when
  // the vector of owners grows.
  Entries.push_back(std::make_unique<Name_To_Name>(E));
  Name_To_Name_Ptr New = Entries.back().get();
  Name_To_Name_Ptr &Head = Buckets[static_cast<size_t>(Bucket_Of(E.Key))];
  Set_Next(New, Head);
  Head = New;
}

Name_To_Name_Ptr Name_To_Name_HTable::Get(Name_Id Key) const {
  if (Buckets.empty())
    return nullptr;
  for (Name_To_Name_Ptr E = Buckets[static_cast<size_t>(Bucket_Of(Key))]; E != nullptr;
       E = Next(E))
    if (Get_Key(E) == Key)
      return E;
  return nullptr;
}

// Pointers obtained earlier from Get dangle after this. The table itself stays usable, because the
// next Set builds the buckets again.
void Name_To_Name_HTable::Reset() {
  Buckets.clear();
  Buckets.shrink_to_fit();
  Entries.clear();
}

void Initialize(External_References &Self, const External_References &Copy_From) {
  if (Self.Refs)
    return;
  Self.Refs = std::make_shared<Name_To_Name_HTable>();
  if (!Copy_From.Refs)
    return;
  // Only the entry that answers for a name in Copy_From is copied: the first
  // one met in a bucket, since a newer entry stands in front of the older
  // ones.  Copying the hidden entries too would let an older value of the
  // name answer in the copy.
  Name_To_Name_HTable &To = *Self.Refs;
  // With A=2 in front of A=1, A=2 is copied first and A=1 is then skipped, since the copy already
  // answers for A.
  Copy_From.Refs->Iterate([&To](const Name_To_Name &E) {
    if (To.Get(E.Key) == nullptr)
      To.Set({E.Key, E.Value, E.Source, nullptr});
  });
}

void Add(const External_References &Self, std::string_view External_Name,
         std::string_view Value, External_Source Source, bool Silent) {
  Name_To_Name_HTable &Table = Table_Of(Self);

  // Exported for child processes, whatever the table decides below.
  if (Source == External_Source::From_External_Attribute && !External_Name.empty()) {
    const std::optional<std::string> Current = Non_Empty_Env(External_Name);
    if (!Current) {
      if (Is_Usable_Env_Name(External_Name))
        Os::Setenv(External_Name, Value);
      if (!Silent)
        Debug_Output("Environment variable \"" + std::string(External_Name) + "\" = \"" +
                     std::string(Value) + "\"");
    } else if (!Silent) {
      Debug_Output("Not overriding existing environment variable \"" +
                   std::string(External_Name) + "\", value is \"" + *Current + "\"");
    }
  }

  const Name_Id Key = Namet::Name_Find(Canonical_Env_Name(External_Name));

  if (Source != External_Source::From_Command_Line) {
    const Name_To_Name_Ptr Existing = Table.Get(Key);
    // The enumeration order is the strength. An existing From_Environment entry (1) blocks a
    // From_External_Attribute value (2), but an equal source does not block, so the later of two
    // attribute values wins.
    if (Existing != nullptr && Existing->Source < Source) {
      if (!Silent)
        Debug_Output("Not overriding existing external reference '" +
                     std::string(External_Name) + "', value was defined in " +
                     std::string(Image(Existing->Source)));
      return;
    }
  }

  const Name_Id Value_Name = Namet::Name_Find(Value);
  Table.Set({Key, Value_Name, Source, nullptr});
  if (!Silent)
    Debug_Output("Add external (" + std::string(External_Name) + ") is", Value_Name);
}

// The first "=" splits the declaration: "A=b=c" enters b=c under A, and "A=" enters an empty
// value.
bool Check(const External_References &Self, std::string_view Declaration) {
  const size_t Equal = Declaration.find('=');
  if (Equal == std::string_view::npos || Equal == 0)
    return false;
  Add(Self, Declaration.substr(0, Equal), Declaration.substr(Equal + 1),
      External_Source::From_Command_Line, false);
  return true;
}

Name_Id Value_Of(const External_References &Self, Name_Id External_Name, Name_Id With_Default) {
  const std::string Name = Canonical_Env_Name(
      Namet::Is_Valid_Name(External_Name) ? Namet::Get_Name_String(External_Name) : "");

  if (Self.Refs) {
    const Name_To_Name_Ptr E = Self.Refs->Get(Namet::Name_Find(Name));
    if (E != nullptr) {
      Debug_Output("Value_Of (" + Name + ") is in cache", E->Value);
      return E->Value;
    }
  }

  if (const std::optional<std::string> Env = Non_Empty_Env(Name)) {
    const Name_Id Value = Namet::Name_Find(*Env);
    if (Current_Verbosity == Verbosity::High)
      Debug_Output("Value_Of (" + Name + ") is", Value);
    // Caching fixes the answer: later changes of the variable are not seen, and a later External
    // attribute is refused because the environment is the stronger source.
    if (Self.Refs)
      Self.Refs->Set({Namet::Name_Find(Name), Value, External_Source::From_Environment, nullptr});
    return Value;
  }

  if (Current_Verbosity == Verbosity::High)
    Debug_Output("Value_Of (" + Name + ") is default", With_Default);
  return With_Default;
}

void Reset(const External_References &Self) {
  if (!Self.Refs)
    return;
  Debug_Output("Reset external references");
  Self.Refs->Reset();
}

void Free(External_References &Self) {
  if (!Self.Refs)
    return;
  // This empties the table for every handle that shares it. Dropping the reference afterwards
  // affects Self alone, so the other handles keep an empty table.
  Reset(Self);
  Self.Refs.reset();
}

} // namespace Prj::Ext
