#pragma once
// Semantic queries over entities and declarations that need more than one
// entity's attributes: first subtypes and ancestors, representation items
// that apply to an entity, discriminants and tag components, operator node
// kinds, and the declaration and body nodes of program units; with the table
// of obsolescent-entity warnings.

#include "core/table.hpp"
#include "core/types.hpp"
#include "tree/sinfo.hpp"

namespace Sem_Aux {

using Types::Entity_Id;
using Types::Name_Id;
using Types::Node_Id;

struct OWT_Record {
  Entity_Id Ent;
  Types::String_Id Msg;
};
inline Table::Table<OWT_Record, Types::Int> Obsolescent_Warnings{0, 50, 200, "Obsolescent_Warnings"};

void Initialize();
void Tree_Read();
void Tree_Write();

Entity_Id Ancestor_Subtype(Entity_Id Typ);
Entity_Id Available_View(Entity_Id Ent);
Entity_Id First_Subtype(Entity_Id Typ);
Entity_Id Nearest_Ancestor(Entity_Id Typ);
Entity_Id First_Discriminant(Entity_Id Typ);
Entity_Id First_Tag_Component(Entity_Id Typ);
Entity_Id Next_Tag_Component(Entity_Id Tag);
Entity_Id Ultimate_Alias(Entity_Id Prim);

// The representation item named Nam (pragma, attribute definition clause or
// aspect) that applies to E; with Check_Parents false, only the items of E
// itself count.
Node_Id Get_Rep_Item(Entity_Id E, Name_Id Nam, bool Check_Parents = true);
Node_Id Get_Rep_Item(Entity_Id E, Name_Id Nam1, Name_Id Nam2, bool Check_Parents = true);
Node_Id Get_Rep_Pragma(Entity_Id E, Name_Id Nam, bool Check_Parents = true);
Node_Id Get_Rep_Pragma(Entity_Id E, Name_Id Nam1, Name_Id Nam2, bool Check_Parents = true);
bool Has_Rep_Item(Entity_Id E, Name_Id Nam, bool Check_Parents = true);
bool Has_Rep_Item(Entity_Id E, Name_Id Nam1, Name_Id Nam2, bool Check_Parents = true);
bool Has_Rep_Item(Entity_Id E, Node_Id N);
bool Has_Rep_Pragma(Entity_Id E, Name_Id Nam, bool Check_Parents = true);
bool Has_Rep_Pragma(Entity_Id E, Name_Id Nam1, Name_Id Nam2, bool Check_Parents = true);
bool Has_External_Tag_Rep_Clause(Entity_Id T);

// The operator node kind of an operator symbol's name.
Sinfo::Node_Kind Get_Binary_Nkind(Entity_Id Op);
Sinfo::Node_Kind Get_Unary_Nkind(Entity_Id Op);

bool Is_Body(Node_Id N);
bool Is_By_Copy_Type(Entity_Id Ent);
bool Is_Derived_Type(Entity_Id Ent);
bool Is_Generic_Formal(Entity_Id E);
bool Initialization_Suppressed(Entity_Id Typ);

Node_Id Constant_Value(Entity_Id Ent);
// The innermost dynamic scope around Ent; Standard_Standard when the scope
// chain breaks.
Entity_Id Enclosing_Dynamic_Scope(Entity_Id Ent);
Entity_Id Nearest_Dynamic_Scope(Entity_Id Ent);
int Number_Discriminants(Entity_Id Typ);
Node_Id Get_Low_Bound(Entity_Id E);
bool Is_Definite_Subtype(Entity_Id T);
Node_Id Subprogram_Specification(Entity_Id E);
Node_Id Subprogram_Spec(Entity_Id E);
Entity_Id Subprogram_Body_Entity(Entity_Id E);
Node_Id Subprogram_Body(Entity_Id E);
// The standard unsigned type of the size of a signed integer type;
// Program_Error when none has it.
Entity_Id Corresponding_Unsigned_Type(Entity_Id Typ);
int Number_Components(Entity_Id Typ);
bool Has_Unconstrained_Elements(Entity_Id T);
Node_Id Package_Body(Entity_Id E);
bool In_Generic_Body(Entity_Id Id);
bool Object_Type_Has_Constrained_Partial_View(Entity_Id Typ, Entity_Id Scop);
bool Is_By_Reference_Type(Entity_Id Ent);
Entity_Id First_Stored_Discriminant(Entity_Id Typ);
bool Has_Variant_Part(Entity_Id Typ);
bool Is_Limited_Type(Entity_Id Ent);
// Limited by its own declaration (limited record, formal limited private,
// concurrent), seen through private views; Is_Limited_View also through
// class-wide roots, components and array components.
bool Is_Immutably_Limited_Type(Entity_Id Ent);
bool Is_Limited_View(Entity_Id Ent);
Node_Id Package_Specification(Entity_Id E);
Node_Id Package_Spec(Entity_Id E);
Node_Id Unit_Declaration_Node(Entity_Id Unit_Id);

}  // namespace Sem_Aux
