#include "sm_stub/exceptions/Rights.h"

using namespace Norvsm;

namespace {
constexpr std::tuple<> SM_EXCEED_RIGHT_fields{};
}  // namespace

SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_EXCEED_RIGHT, SM_EXCEED_RIGHT_fields)
