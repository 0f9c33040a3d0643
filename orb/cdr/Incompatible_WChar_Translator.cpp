#include "orb/cdr/Incompatible_WChar_Translator.h"

#include "orb/cdr/CDR.h"
#include "orb/cdr/Codeset.h"
#include "orb/core/Minor_Codes.h"

namespace {
bool refuse(TAO_InputCDR &in) {
  in.error(TAO::CDR_Error::CodesetIncompatible, TAO::Minor::NO_WCHAR_CODESET);
  return false;
}

// Output streams carrying this translator are TAO_OutputCDR (see header).
bool refuse(ACE_OutputCDR &out) {
  static_cast<TAO_OutputCDR &>(out).error(TAO::CDR_Error::CodesetIncompatible,
                                         TAO::Minor::NO_WCHAR_CODESET);
  return false;
}
}  // namespace

TAO_Incompatible_WChar_Translator *TAO_Incompatible_WChar_Translator::instance() {
  static TAO_Incompatible_WChar_Translator the_translator;
  return &the_translator;
}

ACE_CDR::Boolean TAO_Incompatible_WChar_Translator::read_wchar(TAO_InputCDR &in, ACE_CDR::WChar &) {
  return refuse(in);
}

ACE_CDR::Boolean TAO_Incompatible_WChar_Translator::read_wstring(TAO_InputCDR &in, ACE_CDR::WChar *&x) {
  x = nullptr;
  return refuse(in);
}

ACE_CDR::Boolean TAO_Incompatible_WChar_Translator::write_wchar(ACE_OutputCDR &out, ACE_CDR::WChar) {
  return refuse(out);
}

ACE_CDR::Boolean TAO_Incompatible_WChar_Translator::write_wstring(ACE_OutputCDR &out, ACE_CDR::ULong,
                                                                  const ACE_CDR::WChar *) {
  return refuse(out);
}

ACE_CDR::Boolean TAO_Incompatible_WChar_Translator::write_wchar_array(ACE_OutputCDR &out,
                                                                      const ACE_CDR::WChar *,
                                                                      ACE_CDR::ULong length) {
  return length == 0 || refuse(out);
}

ACE_CDR::ULong TAO_Incompatible_WChar_Translator::ncs() { return TAO_CODESET_ID_UTF16; }

ACE_CDR::ULong TAO_Incompatible_WChar_Translator::tcs() { return TAO_CODESET_ID_NONE; }
