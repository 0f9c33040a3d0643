// The wide-char translator of a connection on which no wide code set could
// be agreed with the server: every wide read or write fails with
// CDR_Error::CodesetIncompatible (raised as CORBA::CODESET_INCOMPATIBLE).
// Narrow data is unaffected. Meant for TAO_ streams; instance() is shared.
#ifndef SM_ORB_CDR_INCOMPATIBLE_WCHAR_TRANSLATOR_H
#define SM_ORB_CDR_INCOMPATIBLE_WCHAR_TRANSLATOR_H

#include "orb/cdr/Codeset_Translator.h"
#include "orb/core/Basic_Types.h"

class TAO_Incompatible_WChar_Translator : public TAO_WChar_Translator {
 public:
  static TAO_Incompatible_WChar_Translator *instance();

  ACE_CDR::Boolean read_wchar(TAO_InputCDR &in, ACE_CDR::WChar &x) override;
  ACE_CDR::Boolean read_wstring(TAO_InputCDR &in, ACE_CDR::WChar *&x) override;
  ACE_CDR::Boolean write_wchar(ACE_OutputCDR &out, ACE_CDR::WChar x) override;
  ACE_CDR::Boolean write_wstring(ACE_OutputCDR &out, ACE_CDR::ULong length,
                                 const ACE_CDR::WChar *x) override;
  ACE_CDR::Boolean write_wchar_array(ACE_OutputCDR &out, const ACE_CDR::WChar *x,
                                     ACE_CDR::ULong length) override;

  // No transmission code set: 0.
  ACE_CDR::ULong ncs() override;
  ACE_CDR::ULong tcs() override;
};

#endif
