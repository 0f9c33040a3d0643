// The managed domain that the emulator presents: a small fixed tree of
// security objects, their types and the access kinds that can be granted on
// them. No operation of the contract creates security objects, so these
// are the same in every run.
#ifndef SM_EMULATOR_DOMAIN_H
#define SM_EMULATOR_DOMAIN_H

#include <cstdint>
#include <string>

namespace sm_emulator {

struct Security_Object {
  const char *oid;
  std::int32_t type;
  const char *name;
  const char *parent;  // "" for the root
};

inline const Security_Object domain_objects[] = {
    {"network", 1, "Network", ""},
    {"ne-1", 2, "NE 1", "network"},
    {"ne-1.board-1", 3, "NE 1 board 1", "ne-1"},
    {"ne-1.board-2", 3, "NE 1 board 2", "ne-1"},
    {"ne-2", 2, "NE 2", "network"},
    {"ne-2.board-1", 3, "NE 2 board 1", "ne-2"},
};

// Types of security objects (the static types) and access kinds.
struct Named_Id {
  std::int32_t id;
  const char *name;
};
inline const Named_Id object_types[] = {{1, "network"}, {2, "NE"}, {3, "board"}};
inline const Named_Id access_kinds[] = {{1, "view"}, {2, "modify"}, {3, "delete"}, {4, "configure"}};
inline const Named_Id ne_user_types[] = {{1, "NE administrator"}, {2, "NE operator"}, {3, "NE monitor"}};

inline const Security_Object *find_object(const std::string &oid) {
  for (const Security_Object &o : domain_objects)
    if (oid == o.oid) return &o;
  return nullptr;
}

// True if `oid` is `ancestor` or lies below it in the tree.
inline bool within(const std::string &oid, const std::string &ancestor) {
  for (const Security_Object *o = find_object(oid); o; o = find_object(o->parent))
    if (ancestor == o->oid) return true;
  return false;
}

template <std::size_t N>
bool known_id(const Named_Id (&table)[N], std::int32_t id) {
  for (const Named_Id &n : table)
    if (n.id == id) return true;
  return false;
}

}  // namespace sm_emulator

#endif
