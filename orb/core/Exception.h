// The root of every CORBA exception, and the root of the IDL-declared ones.
#ifndef SM_ORB_CORE_EXCEPTION_H
#define SM_ORB_CORE_EXCEPTION_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Export.h"
#include "orb/core/String.h"

#include <ace/SString.h>

#include <iosfwd>

namespace CORBA {

enum CompletionStatus { COMPLETED_YES, COMPLETED_NO, COMPLETED_MAYBE };

class SM_ORB_EXPORT Exception {
 public:
  virtual ~Exception();

  // Throws a copy of the most derived exception.
  virtual void _raise() const = 0;

  // "IDL:omg.org/CORBA/MARSHAL:1.0" and "MARSHAL"; never null.
  virtual const char *_rep_id() const;
  virtual const char *_name() const;

  // The exception's TypeCode; null while no TypeCode is known for it.
  virtual CORBA::TypeCode_ptr _tao_type() const = 0;

  // A one-line text for people: what the exception is and what it carries.
  virtual ACE_CString _info() const = 0;

  // The wire form: _tao_encode writes the repository id, then the members;
  // _tao_decode reads the members only (whoever chose the class from the
  // id has consumed it). Both throw CORBA::MARSHAL (or the stream's failure
  // reason) on failure.
  virtual void _tao_encode(TAO_OutputCDR &cdr) const = 0;
  virtual void _tao_decode(TAO_InputCDR &cdr) = 0;

  // A heap copy of the most derived exception.
  virtual Exception *_tao_duplicate() const = 0;

  // Deletes an exception stored in an Any.
  static void _tao_any_destructor(void *p);

 protected:
  Exception();
  // repository_id and local_name are copied.
  Exception(const char *repository_id, const char *local_name);
  Exception(const Exception &src);
  Exception &operator=(const Exception &src);

 private:
  CORBA::String_var id_;
  CORBA::String_var name_;
};

// Prints _info().
SM_ORB_EXPORT std::ostream &operator<<(std::ostream &os, const Exception &e);

class SM_ORB_EXPORT UserException : public Exception {
 public:
  ~UserException() override;

  static UserException *_downcast(Exception *e);
  static const UserException *_downcast(const Exception *e);

  // "user exception, ID '<repository id>'"
  ACE_CString _info() const override;

 protected:
  UserException();
  UserException(const char *repository_id, const char *local_name);
  UserException(const UserException &src);
  UserException &operator=(const UserException &src);
};

}  // namespace CORBA

#endif
