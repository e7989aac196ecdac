#pragma once
// External references of one project environment: the named values that a
// project file reads with "external" or "external_as_list", from a "-X"
// switch, an External attribute of a project, or the process environment,
// with the precedence of those sources.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/types.hpp"

namespace Prj::Ext {

using Types::Name_Id;

// In order of strength: a value from an earlier source is never replaced by
// one from a later source.
enum class External_Source : std::uint8_t {
  From_Command_Line,
  From_Environment,
  From_External_Attribute,
};

// One entry of the table.
struct Name_To_Name {
  Name_Id Key = Types::No_Name;   // canonical case of environment variable names
  Name_Id Value = Types::No_Name; // case kept
  External_Source Source = External_Source::From_Command_Line;
  Name_To_Name *Next = nullptr; // next entry of the same bucket
};
using Name_To_Name_Ptr = Name_To_Name *;

Name_Id Get_Key(Name_To_Name_Ptr E);
Name_To_Name_Ptr Next(Name_To_Name_Ptr E);
void Set_Next(Name_To_Name_Ptr E, Name_To_Name_Ptr Next);

// The table of 6151 buckets: a new entry goes to the front of its bucket and
// hides older entries of the same key.  The buckets exist from the first
// insertion.
class Name_To_Name_HTable {
public:
  static constexpr Types::Int Buckets_Count = 6151;

  void Set(const Name_To_Name &E);
  // The visible entry of Key, or null.
  Name_To_Name_Ptr Get(Name_Id Key) const;
  // Releases the buckets and the entries.
  void Reset();

  // Visits the buckets from first to last, each from front to back.
  template <typename Action> void Iterate(Action A) const {
    for (Name_To_Name_Ptr Head : Buckets)
      for (Name_To_Name_Ptr E = Head; E != nullptr; E = E->Next)
        A(*E);
  }

private:
  std::vector<Name_To_Name_Ptr> Buckets;
  std::vector<std::unique_ptr<Name_To_Name>> Entries;
};

// A handle on the table of one environment.  Copies of a handle share the
// table.
struct External_References {
  std::shared_ptr<Name_To_Name_HTable> Refs;
};

inline const External_References No_External_Refs{};

// Gives Self a table unless it has one; the table then starts with the
// entries visible in Copy_From, one per name.
void Initialize(External_References &Self,
                const External_References &Copy_From = No_External_Refs);

// Enters a value, subject to the precedence of sources; a value from an
// External attribute is also exported to the process environment when the
// variable is unset or empty.
void Add(const External_References &Self, std::string_view External_Name,
         std::string_view Value, External_Source Source, bool Silent = false);

// A "-X" declaration "name=value" (without the switch): False, entering
// nothing, for an empty declaration, one without "=" or one that begins
// with "=".
bool Check(const External_References &Self, std::string_view Declaration);

// The value of the external reference, from the table or else from the
// environment (then cached); With_Default when neither has one.
Name_Id Value_Of(const External_References &Self, Name_Id External_Name,
                 Name_Id With_Default = Types::No_Name);

// Empties the table of Self, keeping the handle's cell.
void Reset(const External_References &Self);

// Resets and leaves Self without a cell.
void Free(External_References &Self);

} // namespace Prj::Ext
