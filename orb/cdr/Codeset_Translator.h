// The code set translators of the runtime's streams.
//
// A translator writes through ACE's interface (ACE_OutputCDR calls it for
// every char or wide-char write) and reads through the functions declared
// here, which take the runtime's input stream: what a translator reads
// refills as any other read of that stream does, so a value that continues
// in the next fragment is read whole. ACE's read hooks, which take ACE's
// stream, are never called (the runtime's input stream gives none of its
// translators its ACE stream) and fail.
//
// Translators are stateless; each has one shared instance.
#ifndef SM_ORB_CDR_CODESET_TRANSLATOR_H
#define SM_ORB_CDR_CODESET_TRANSLATOR_H

#include "orb/core/Export.h"

#include <ace/CDR_Stream.h>

#include <string>

class TAO_InputCDR;

class SM_ORB_EXPORT TAO_Char_Translator : public ACE_Char_Codeset_Translator {
 public:
  virtual ACE_CDR::Boolean read_char(TAO_InputCDR &in, ACE_CDR::Char &x) = 0;
  // A new string (CORBA::string_alloc) in x; null on failure.
  virtual ACE_CDR::Boolean read_string(TAO_InputCDR &in, ACE_CDR::Char *&x) = 0;
  virtual ACE_CDR::Boolean read_char_array(TAO_InputCDR &in, ACE_CDR::Char *x, ACE_CDR::ULong length) = 0;

 private:
  ACE_CDR::Boolean read_char(ACE_InputCDR &, ACE_CDR::Char &) final;
  ACE_CDR::Boolean read_string(ACE_InputCDR &, ACE_CDR::Char *&) final;
  ACE_CDR::Boolean read_string(ACE_InputCDR &, std::string &) final;
  ACE_CDR::Boolean read_char_array(ACE_InputCDR &, ACE_CDR::Char *, ACE_CDR::ULong) final;
};

class SM_ORB_EXPORT TAO_WChar_Translator : public ACE_WChar_Codeset_Translator {
 public:
  virtual ACE_CDR::Boolean read_wchar(TAO_InputCDR &in, ACE_CDR::WChar &x) = 0;
  // A new string (CORBA::wstring_alloc) in x; null on failure.
  virtual ACE_CDR::Boolean read_wstring(TAO_InputCDR &in, ACE_CDR::WChar *&x) = 0;

 private:
  ACE_CDR::Boolean read_wchar(ACE_InputCDR &, ACE_CDR::WChar &) final;
  ACE_CDR::Boolean read_wstring(ACE_InputCDR &, ACE_CDR::WChar *&) final;
  ACE_CDR::Boolean read_wstring(ACE_InputCDR &, std::wstring &) final;
  ACE_CDR::Boolean read_wchar_array(ACE_InputCDR &, ACE_CDR::WChar *, ACE_CDR::ULong) final;
};

#endif
