// The members of `Expression` come from several files, one per concern (fields, navigation,
// text output, ...). Each file contributes its getters, methods and slots to one builder
// before the class is made.
#pragma once

#include "py_ref.h"

#include <vector>

namespace trelvane::py {

struct MemberBuilder {
  std::vector<PyGetSetDef> getters;
  std::vector<PyMethodDef> methods;
  std::vector<PyType_Slot> slots;
};

// One function per contributing file; expression_object.cpp calls them in order.
void add_core_members(MemberBuilder& b);
void add_text_members(MemberBuilder& b);  // expression_text.cpp: sql, __str__
void add_navigation_members(MemberBuilder& b);  // expression_navigation.cpp: getters, walk, find
void add_field_members(MemberBuilder& b);       // expression_fields.cpp: args, arg, text
void add_repr_members(MemberBuilder& b);        // expression_repr.cpp: __repr__
void add_chain_members(MemberBuilder& b);       // chain_methods.cpp: select, where, ..., when_matched_update
void add_operator_members(MemberBuilder& b);    // operator_methods.cpp: eq, like, ..., the operator slots

}  // namespace trelvane::py
