// The client side of one operation call: picks the target's profile, takes a
// connection, writes the GIOP Request, reads and dispatches the Reply,
// follows location forwards. Proxies construct it on the stack with their
// argument array and call invoke() with the operation's exception table.
#ifndef SM_ORB_INVOCATION_INVOCATION_ADAPTER_H
#define SM_ORB_INVOCATION_INVOCATION_ADAPTER_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Export.h"
#include "orb/invocation/Argument.h"
#include "orb/invocation/Exception_Data.h"

#include <cstddef>

namespace TAO {

enum Invocation_Type {
  TAO_ONEWAY_INVOCATION,
  TAO_TWOWAY_INVOCATION
};

class SM_ORB_EXPORT Invocation_Adapter {
 public:
  // args[0] is the result, args[1 .. arg_number-1] the parameters in order.
  // The call is synchronous and always goes over the wire.
  Invocation_Adapter(CORBA::Object_ptr target, Argument **args, int arg_number,
                     const char *operation, size_t op_len,
                     Invocation_Type type = TAO_TWOWAY_INVOCATION);
  virtual ~Invocation_Adapter();

  Invocation_Adapter(const Invocation_Adapter &) = delete;
  Invocation_Adapter &operator=(const Invocation_Adapter &) = delete;

  // Performs the call, evaluating the target's IOR on its first call; raises
  // the declared user exception found in ex_data (ex_count rows, may be null
  // when 0) or a CORBA system exception. The reply's inout and out values
  // reach the caller's variables (Argument::hand_over) only once all of them
  // decoded.
  virtual void invoke(const TAO::Exception_Data *ex_data, unsigned long ex_count);

 private:
  CORBA::Object_ptr target_;
  Argument **args_;
  int arg_number_;
  const char *operation_;
  size_t op_len_;
  Invocation_Type type_;
};

}  // namespace TAO

#endif
