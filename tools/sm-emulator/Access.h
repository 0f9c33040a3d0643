// Access decisions, shared by AccessManager and the operations that list
// what an account may do.
#ifndef SM_EMULATOR_ACCESS_H
#define SM_EMULATOR_ACCESS_H

#include "Core.h"

#include <string>
#include <vector>

namespace sm_emulator {

// Whether account `user_id` may use access `access_id` on object `oid`:
// administrators may do everything; others may what the static filter lets
// everyone do (while it is on) and what a group of theirs was granted on
// the object or on an object above it.
bool allowed(Core &core, std::int32_t user_id, const std::string &oid, std::int32_t so_type,
             std::int32_t access_id);

// Whether the account, or a group of it, holds sub-resource `sub_res_oid`
// of `so_oid` under `access_name`.
bool holds_sub_res(Core &core, std::int32_t user_id, const std::string &so_oid,
                   const std::string &sub_res_oid, const std::string &access_name);

// Sub-resource grants of accounts and groups alike: `granted` are added,
// `revoked` removed, each item matched by object, sub-resource and access
// name.
void apply_sub_res_grants(std::vector<Sub_Res_Grant> &grants, const std::string &so_oid,
                          const Norvsm::SubResAccInfoSeq &granted,
                          const Norvsm::SubResAccInfoSeq &revoked);
// The sub-resources held on `so_oid`, of one type or (negative) of all.
Norvcommon::StringSeq *sub_res_of(const std::vector<Sub_Res_Grant> &grants,
                                  const std::string &so_oid, CORBA::Long sub_res_type);

Norvcommon::StringSeq *string_seq(const std::vector<std::string> &items);
[[noreturn]] void raise_unknown_object(const std::string &oid);

}  // namespace sm_emulator

#endif
