// Narrow characters sent as UTF-8 while the program's chars are ISO-8859-1:
// the translator of a connection whose char transmission code set is UTF-8.
// Output encodes each Latin-1 byte as UTF-8 (one or two bytes); input
// decodes and fails with CDR_Error::DataConversion on a character beyond
// U+00FF and with CDR_Error::Marshal on malformed UTF-8. A string's length
// on the wire counts UTF-8 bytes including the NUL. A single char travels as
// one octet, so only U+0000..U+007F fit in one. Meant for TAO_ streams.
#ifndef SM_ORB_CDR_UTF8_CHAR_TRANSLATOR_H
#define SM_ORB_CDR_UTF8_CHAR_TRANSLATOR_H

#include "orb/cdr/Codeset_Translator.h"
#include "orb/core/Basic_Types.h"

class TAO_UTF8_Char_Translator : public TAO_Char_Translator {
 public:
  static TAO_UTF8_Char_Translator *instance();

  ACE_CDR::Boolean read_char(TAO_InputCDR &in, ACE_CDR::Char &x) override;
  ACE_CDR::Boolean read_string(TAO_InputCDR &in, ACE_CDR::Char *&x) override;
  ACE_CDR::Boolean read_char_array(TAO_InputCDR &in, ACE_CDR::Char *x,
                                   ACE_CDR::ULong length) override;
  ACE_CDR::Boolean write_char(ACE_OutputCDR &out, ACE_CDR::Char x) override;
  ACE_CDR::Boolean write_string(ACE_OutputCDR &out, ACE_CDR::ULong length,
                                const ACE_CDR::Char *x) override;
  ACE_CDR::Boolean write_char_array(ACE_OutputCDR &out, const ACE_CDR::Char *x,
                                    ACE_CDR::ULong length) override;

  ACE_CDR::ULong ncs() override;
  ACE_CDR::ULong tcs() override;
};

#endif
