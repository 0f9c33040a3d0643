// CORBA::SystemException and the standard system exceptions.
//
// The wire form of a system exception (in a reply body) is its repository
// id (string), the minor code (ULong) and the completion status (ULong).
#ifndef SM_ORB_CORE_SYSTEMEXCEPTION_H
#define SM_ORB_CORE_SYSTEMEXCEPTION_H

#include "orb/core/Exception.h"
#include "orb/core/Export.h"
#include "orb/core/Minor_Codes.h"

namespace CORBA {

class SM_ORB_EXPORT SystemException : public Exception {
 public:
  SystemException(const SystemException &src);
  SystemException &operator=(const SystemException &src);
  ~SystemException() override;

  ULong minor() const { return minor_; }
  void minor(ULong m) { minor_ = m; }
  CompletionStatus completed() const { return completed_; }
  void completed(CompletionStatus c) { completed_ = c; }

  static SystemException *_downcast(Exception *e);
  static const SystemException *_downcast(const Exception *e);

  // "CORBA::MARSHAL (IDL:omg.org/CORBA/MARSHAL:1.0): minor code 0x54410010
  //  (<meaning>), completed NO"
  ACE_CString _info() const override;

  // Writes id, minor and completion; throws MARSHAL if the stream fails.
  void _tao_encode(TAO_OutputCDR &cdr) const override;
  // Reads minor and completion (the id was read by the caller to choose the
  // class); throws MARSHAL on truncation or a completion beyond MAYBE.
  void _tao_decode(TAO_InputCDR &cdr) override;

 protected:
  SystemException(const char *repository_id, const char *local_name, ULong minor,
                  CompletionStatus completed);

 private:
  ULong minor_;
  CompletionStatus completed_;
};

}  // namespace CORBA

namespace TAO {
// The TypeCode of a standard system exception, supplied by the TypeCode
// layer once it is linked in: set_system_exception_typecode_hook installs a
// function mapping the exception's local name ("MARSHAL") to its TypeCode.
// Without a hook _tao_type() is null. Returns the hook it replaces.
typedef CORBA::TypeCode_ptr (*System_Exception_TypeCode_Hook)(const char *local_name);
SM_ORB_EXPORT System_Exception_TypeCode_Hook set_system_exception_typecode_hook(System_Exception_TypeCode_Hook hook);
SM_ORB_EXPORT CORBA::TypeCode_ptr system_exception_typecode(const char *local_name);
}  // namespace TAO

// Every standard system exception, one X(name) each.
#define SM_ORB_SYSTEM_EXCEPTION_LIST(X)                                          \
  X(UNKNOWN) X(BAD_PARAM) X(NO_MEMORY) X(IMP_LIMIT) X(COMM_FAILURE) X(INV_OBJREF) \
  X(NO_PERMISSION) X(INTERNAL) X(MARSHAL) X(INITIALIZE) X(NO_IMPLEMENT)           \
  X(BAD_TYPECODE) X(BAD_OPERATION) X(NO_RESOURCES) X(NO_RESPONSE)                 \
  X(PERSIST_STORE) X(BAD_INV_ORDER) X(TRANSIENT) X(FREE_MEM) X(INV_IDENT)         \
  X(INV_FLAG) X(INTF_REPOS) X(BAD_CONTEXT) X(OBJ_ADAPTER) X(DATA_CONVERSION)      \
  X(OBJECT_NOT_EXIST) X(TRANSACTION_REQUIRED) X(TRANSACTION_ROLLEDBACK)           \
  X(INVALID_TRANSACTION) X(INV_POLICY) X(CODESET_INCOMPATIBLE) X(REBIND)          \
  X(TIMEOUT) X(TRANSACTION_UNAVAILABLE) X(TRANSACTION_MODE) X(BAD_QOS)            \
  X(INVALID_ACTIVITY) X(ACTIVITY_COMPLETED) X(ACTIVITY_REQUIRED)                  \
  X(THREAD_CANCELLED)

#define SM_ORB_DECLARE_SYSTEM_EXCEPTION(NAME)                                    \
  namespace CORBA {                                                             \
  class SM_ORB_EXPORT NAME : public SystemException {                           \
   public:                                                                      \
    explicit NAME(ULong minor = 0, CompletionStatus completed = COMPLETED_NO);  \
    static NAME *_downcast(Exception *e);                                       \
    static const NAME *_downcast(const Exception *e);                           \
    void _raise() const override;                                               \
    Exception *_tao_duplicate() const override;                                 \
    TypeCode_ptr _tao_type() const override;                                    \
    /* A default instance, as the reply reader needs it. */                     \
    static SystemException *_tao_create();                                      \
    static const char *_tao_repository_id() { return "IDL:omg.org/CORBA/" #NAME ":1.0"; } \
  };                                                                            \
  }

SM_ORB_SYSTEM_EXCEPTION_LIST(SM_ORB_DECLARE_SYSTEM_EXCEPTION)

namespace TAO {
// A new default-constructed system exception of the class whose repository
// id is given (minor 0, COMPLETED_NO), or null for an id that is not one of
// the standard ones (the caller then raises UNKNOWN). The caller owns it.
SM_ORB_EXPORT CORBA::SystemException *create_system_exception(const char *repository_id);
}  // namespace TAO

#endif
