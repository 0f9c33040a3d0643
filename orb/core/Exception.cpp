#include "orb/core/Exception.h"

#include <ostream>

namespace CORBA {

Exception::Exception() = default;

Exception::Exception(const char *repository_id, const char *local_name)
    : id_(repository_id), name_(local_name) {}

Exception::Exception(const Exception &src) = default;

Exception &Exception::operator=(const Exception &src) = default;

Exception::~Exception() = default;

const char *Exception::_rep_id() const { return id_.in() ? id_.in() : ""; }

const char *Exception::_name() const { return name_.in() ? name_.in() : ""; }

void Exception::_tao_any_destructor(void *p) { delete static_cast<Exception *>(p); }

std::ostream &operator<<(std::ostream &os, const Exception &e) {
  const ACE_CString info = e._info();
  return os.write(info.c_str(), static_cast<std::streamsize>(info.length()));
}

UserException::UserException() = default;

UserException::UserException(const char *repository_id, const char *local_name)
    : Exception(repository_id, local_name) {}

UserException::UserException(const UserException &src) = default;

UserException &UserException::operator=(const UserException &src) = default;

UserException::~UserException() = default;

UserException *UserException::_downcast(Exception *e) { return dynamic_cast<UserException *>(e); }

const UserException *UserException::_downcast(const Exception *e) {
  return dynamic_cast<const UserException *>(e);
}

ACE_CString UserException::_info() const {
  ACE_CString s("user exception, ID '");
  s += _rep_id();
  s += "'";
  return s;
}

}  // namespace CORBA
