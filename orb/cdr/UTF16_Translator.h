// Wide characters as UTF-16 (our native wide code set, 0x00010109).
//
// GIOP 1.2: a wide string is its length in octets followed by the UTF-16
// code units, no terminator. We write big-endian without a byte-order mark;
// on input a leading mark of either order is honoured and stripped, and a
// string without one is big-endian. A wchar is an octet count and the unit.
//
// GIOP 1.0/1.1: a wide string is its length in code units including the
// terminating 0, each unit 2 bytes in the stream's byte order; a wchar is
// one such unit.
//
// Characters beyond U+FFFF travel as surrogate pairs. A lone surrogate or a
// value beyond U+10FFFF fails with CDR_Error::DataConversion; malformed
// lengths fail with CDR_Error::Marshal. Lengths are checked against the
// bytes left before anything is allocated.
//
// The translator is stateless; instance() is shared by every stream. It is
// meant for TAO_OutputCDR streams (it records failure reasons in them).
#ifndef SM_ORB_CDR_UTF16_TRANSLATOR_H
#define SM_ORB_CDR_UTF16_TRANSLATOR_H

#include "orb/cdr/Codeset_Translator.h"
#include "orb/core/Basic_Types.h"
#include "orb/core/Export.h"

class SM_ORB_EXPORT TAO_UTF16_WChar_Translator : public TAO_WChar_Translator {
 public:
  static TAO_UTF16_WChar_Translator *instance();

  ACE_CDR::Boolean read_wchar(TAO_InputCDR &in, ACE_CDR::WChar &x) override;
  ACE_CDR::Boolean read_wstring(TAO_InputCDR &in, ACE_CDR::WChar *&x) override;
  ACE_CDR::Boolean write_wchar(ACE_OutputCDR &out, ACE_CDR::WChar x) override;
  ACE_CDR::Boolean write_wstring(ACE_OutputCDR &out, ACE_CDR::ULong length,
                                 const ACE_CDR::WChar *x) override;
  ACE_CDR::Boolean write_wchar_array(ACE_OutputCDR &out, const ACE_CDR::WChar *x,
                                     ACE_CDR::ULong length) override;

  ACE_CDR::ULong ncs() override;
  ACE_CDR::ULong tcs() override;

  // read_wstring without the virtual call: TAO_InputCDR calls it directly
  // when this translator is its own.
  static ACE_CDR::Boolean decode_wstring(TAO_InputCDR &in, ACE_CDR::WChar *&x);
  // GIOP 1.2: the string whose count `len` was just read, its len bytes all
  // in the stream's window from the read position. Null on failure (the
  // reason recorded).
  static ACE_CDR::WChar *read_wstring_12(TAO_InputCDR &in, ACE_CDR::ULong len);
};

#endif
