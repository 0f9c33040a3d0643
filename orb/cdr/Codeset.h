// Code sets: the TAG_CODE_SETS component of an IOR, the negotiation of the
// transmission code sets with a server, and the CodeSets service context.
//
// Our client's native char code set is ISO-8859-1 (it can convert to UTF-8);
// its native wchar code set is UTF-16 (no conversions).
#ifndef SM_ORB_CDR_CODESET_H
#define SM_ORB_CDR_CODESET_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Export.h"

#include <ace/CDR_Stream.h>

#include <cstddef>
#include <vector>

class TAO_Char_Translator;
class TAO_WChar_Translator;

// Code set ids of the OSF code set registry.
constexpr CORBA::ULong TAO_CODESET_ID_ISO8859_1 = 0x00010001u;
constexpr CORBA::ULong TAO_CODESET_ID_UCS2 = 0x00010100u;   // UCS-2 level 1
constexpr CORBA::ULong TAO_CODESET_ID_UCS4 = 0x00010106u;
constexpr CORBA::ULong TAO_CODESET_ID_UTF16 = 0x00010109u;
constexpr CORBA::ULong TAO_CODESET_ID_UTF8 = 0x05010001u;
constexpr CORBA::ULong TAO_CODESET_ID_ASCII = 0x00010020u;
// Not a code set: "none agreed" in TAO_Negotiated_Codesets.
constexpr CORBA::ULong TAO_CODESET_ID_NONE = 0u;

// IOP::TAG_CODE_SETS and IOP::CodeSets (the service context id).
constexpr CORBA::ULong TAO_TAG_CODE_SETS = 1u;
constexpr CORBA::ULong TAO_CODESETS_CONTEXT_ID = 1u;

// CONV_FRAME::CodeSetComponent: one side's native code set and the ones it
// can convert to, in order of preference.
struct SM_ORB_EXPORT TAO_Codeset_Info {
  CORBA::ULong native = 0;
  std::vector<CORBA::ULong> conversion;
};

// CONV_FRAME::CodeSetComponentInfo, the body of a TAG_CODE_SETS component.
struct SM_ORB_EXPORT TAO_Codeset_Component {
  TAO_Codeset_Info for_char;
  TAO_Codeset_Info for_wchar;

  // Parses the component data (a CDR encapsulation: byte-order octet, then
  // the two records). False if it is truncated or malformed (a conversion
  // list longer than the data); *this is then unchanged.
  bool decode(const CORBA::Octet *data, size_t len);
  // The encapsulation (big-endian), replacing out's contents.
  void encode(std::vector<CORBA::Octet> &out) const;
};

// The outcome of a negotiation for one connection/profile. The translators
// are shared and live as long as the program; null means "none" (chars
// pass through unchanged).
struct SM_ORB_EXPORT TAO_Negotiated_Codesets {
  CORBA::ULong tcs_c = TAO_CODESET_ID_ISO8859_1;
  CORBA::ULong tcs_w = TAO_CODESET_ID_NONE;  // NONE: wide data is refused
  TAO_Char_Translator *char_translator = nullptr;
  TAO_WChar_Translator *wchar_translator = nullptr;
};

namespace TAO {
// Chooses the transmission code sets with a server whose IOR carried
// `server` (null: no code set component), by the CORBA negotiation rules:
// a shared native set, else the client's native set if the server converts
// to it, else the server's native set if the client converts to it, else a
// conversion set both have, else the fallback (UTF-8 / UTF-16) when both
// sides can use it.
//
// Without a component, the fallbacks apply: chars ISO-8859-1, wide chars
// UTF-16. When no wide code set can be agreed, the wchar translator fails every wide
// read and write with CDR_Error::CodesetIncompatible. When no char code set
// can be agreed this throws CORBA::CODESET_INCOMPATIBLE.
SM_ORB_EXPORT TAO_Negotiated_Codesets negotiate_codesets(const TAO_Codeset_Component *server);

// The client's own code set component (what we would publish).
SM_ORB_EXPORT const TAO_Codeset_Component &client_codesets();

// The context_data of the CodeSets service context
// (CONV_FRAME::CodeSetContext in a big-endian encapsulation), replacing the
// vector's contents.
SM_ORB_EXPORT void encode_codeset_context(CORBA::ULong tcs_c, CORBA::ULong tcs_w,
                            std::vector<CORBA::Octet> &encapsulation);
}  // namespace TAO

#endif
