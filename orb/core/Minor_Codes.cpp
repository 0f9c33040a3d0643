#include "orb/core/Minor_Codes.h"

#include <cstring>

namespace TAO {
namespace {

struct Minor_Text {
  CORBA::ULong code;
  const char *text;
};

// Texts say what went wrong and, where it helps, what probably caused it.
constexpr Minor_Text ours[] = {
    {Minor::CONNECT_FAILED, "could not connect to the server (is it running, is the address right?)"},
    {Minor::CONNECT_TIMEOUT, "connecting to the server timed out"},
    {Minor::CONNECTION_CLOSED, "the server closed the connection before replying"},
    {Minor::SEND_FAILED, "sending the request failed"},
    {Minor::RECV_FAILED, "reading the reply from the connection failed"},
    {Minor::REPLY_TIMEOUT, "no reply arrived within the call time-out"},
    {Minor::CONNECT_CALL_TIMEOUT, "the call's round-trip time-out passed while connecting"},
    {Minor::NIL_POLICY, "a policy list holds a nil policy"},
    {Minor::DUPLICATE_POLICY, "a policy list names the same policy type twice"},
    {Minor::HOST_NOT_FOUND, "the server's host name does not resolve"},
    {Minor::CLOSE_CONNECTION_RECEIVED, "the server closed the connection (CloseConnection)"},
    {Minor::MESSAGE_ERROR_RECEIVED, "the server rejected our message as malformed (MessageError)"},
    {Minor::REPLY_TRUNCATED, "the reply ended before its contents (could client and server have been built from different IDL?)"},
    {Minor::BAD_GIOP_MAGIC, "the peer does not speak GIOP (bad message magic)"},
    {Minor::BAD_GIOP_VERSION, "message of a GIOP version we do not support"},
    {Minor::MESSAGE_TOO_LARGE, "message larger than the configured maximum"},
    {Minor::UNKNOWN_REPLY_STATUS, "reply status not defined by GIOP"},
    {Minor::BAD_REQUEST_ID, "reply to a request we did not send"},
    {Minor::FRAGMENT_OUT_OF_ORDER, "GIOP fragment without a message to continue"},
    {Minor::BAD_MESSAGE_TYPE, "unexpected GIOP message type"},
    {Minor::REPLY_TRAILING_BYTES, "bytes left over after the reply (could client and server have been built from different IDL?)"},
    {Minor::CDR_TRUNCATED, "data ended in the middle of a value"},
    {Minor::CDR_LENGTH_TOO_LARGE, "a length field exceeds the bytes left in the message"},
    {Minor::STRING_NOT_TERMINATED, "string without its terminating NUL"},
    {Minor::STRING_ZERO_LENGTH, "string of length 0 (a string always includes its NUL)"},
    {Minor::NULL_STRING, "a null string pointer cannot be sent"},
    {Minor::BAD_COMPLETION_STATUS, "completion status out of range"},
    {Minor::BAD_ENCAPSULATION, "malformed encapsulation"},
    {Minor::BAD_SYSTEM_EXCEPTION, "system exception reply could not be decoded"},
    {Minor::BAD_USER_EXCEPTION, "user exception reply could not be decoded (could client and server have been built from different IDL?)"},
    {Minor::BAD_BOOLEAN, "boolean value other than 0 or 1"},
    {Minor::NULL_VALUE, "a null reference or value where one is required"},
    {Minor::EMBEDDED_NUL, "string with a NUL character inside"},
    {Minor::LONE_SURROGATE, "UTF-16 surrogate without its partner"},
    {Minor::WSTRING_ODD_LENGTH, "wide string with an odd number of octets"},
    {Minor::NO_WCHAR_CODESET, "wide characters, but no wide code set was agreed with the server"},
    {Minor::CHAR_CODESET_INCOMPATIBLE, "the server shares no char code set with us"},
    {Minor::CHAR_NOT_LATIN1, "received a character outside ISO-8859-1"},
    {Minor::BAD_UTF8, "malformed UTF-8 received"},
    {Minor::WCHAR_OUT_OF_RANGE, "wide character beyond U+10FFFF"},
    {Minor::WSTRING_NOT_TERMINATED, "wide string without its terminating 0"},
    {Minor::BAD_WCHAR_LENGTH, "wide character of an unexpected size"},
    {Minor::BAD_CODESET_COMPONENT, "malformed code set component in the IOR"},
    {Minor::WSTRING_NEEDS_GIOP_1_1, "wide strings need GIOP 1.1 or later: use corbaloc:iiop:1.2@host:port"},
    {Minor::BAD_URL_SCHEME, "object URL of an unknown scheme"},
    {Minor::BAD_CORBALOC_ADDRESS, "malformed corbaloc address"},
    {Minor::UNREADABLE_IOR_FILE, "the IOR file cannot be read"},
    {Minor::BAD_IOR_HEX, "IOR string is not valid hexadecimal"},
    {Minor::NO_USABLE_PROFILE, "the object reference has no IIOP profile we can use"},
    {Minor::TOO_MANY_FORWARDS, "too many LOCATION_FORWARD replies (a forwarding loop?)"},
    {Minor::BAD_PROFILE, "malformed IIOP profile"},
    {Minor::NIL_OBJECT, "invocation on a nil object reference"},
    {Minor::NARROW_FAILED, "the object is not of the expected interface"},
    {Minor::BAD_CORBALOC_KEY, "malformed object key in corbaloc URL"},
    {Minor::INIT_REF_LOOP, "initial references resolve through each other (check -ORBInitRef)"},
    {Minor::ORB_DESTROYED, "the ORB has been destroyed"},
    {Minor::BAD_ORB_OPTION, "unknown or malformed -ORB option"},
    {Minor::NO_INITIAL_REFERENCE, "no initial reference of that name"},
    {Minor::NO_ORB, "an object reference needs an ORB: call CORBA::ORB_init first"},
    {Minor::UNLISTED_USER_EXCEPTION, "user exception not declared by the operation (could client and server have been built from different IDL?)"},
    {Minor::UNKNOWN_SYSTEM_EXCEPTION, "system exception of an unknown repository id"},
    {Minor::ADDRESSING_MODE_UNSUPPORTED, "server replied NEEDS_ADDRESSING_MODE; this client addresses objects by key only"},
    {Minor::NAME_NOT_FOUND, "the naming service has no binding for the name (NotFound, missing_node)"},
    {Minor::NAME_NOT_CONTEXT, "a component of the name is bound to an object, not to a naming context (NotFound, not_context)"},
    {Minor::NAME_NOT_OBJECT, "the name is bound, but not as the expected type (NotFound, not_object)"},
    {Minor::NAME_CANNOT_PROCEED, "the naming service could not go on resolving the name (CannotProceed)"},
    {Minor::TLS_UNKNOWN_CA, "TLS: the server's certificate is not signed by a trusted CA (check -ORBSSLCAFile / -ORBSSLCADir)"},
    {Minor::TLS_CERT_EXPIRED, "TLS: the server's certificate has expired"},
    {Minor::TLS_CERT_NOT_YET_VALID, "TLS: the server's certificate is not valid yet (is a clock wrong?)"},
    {Minor::TLS_HOST_MISMATCH, "TLS: the server's certificate is not issued to the host the reference names"},
    {Minor::TLS_HANDSHAKE_REFUSED, "TLS: the server refused the handshake or closed the connection (does it speak TLS on that port?)"},
    {Minor::TLS_VERSION_TOO_OLD, "TLS: the server offers only a TLS version older than 1.2"},
    {Minor::TLS_CLIENT_CERT_REQUIRED, "TLS: the server requires a client certificate (set -ORBSSLCertFile and -ORBSSLKeyFile)"},
    {Minor::TLS_CERT_REJECTED, "TLS: the server's certificate is invalid"},
    {Minor::TLS_HANDSHAKE_TIMEOUT, "TLS: the handshake did not finish within the connect time-out"},
    {Minor::TLS_REQUIRED, "the server requires TLS, and this client has none configured (-ORBSSLCAFile or -ORBSSLCADir)"},
    {Minor::TLS_BAD_CONFIG, "TLS: a CA, certificate or key file cannot be used (check the -ORBSSL options)"},
    {Minor::TLS_KEY_FILE_EXPOSED, "TLS: the key file may be read by group or others: refused (chmod 600 it)"},
    {Minor::TLS_PLAIN_REFUSED, "TLS only (-ORBSSLOnly): the reference offers plain IIOP only"},
    {Minor::TLS_FORWARD_PLAIN_REFUSED, "TLS: the server, reached over TLS, forwarded the call to a reference without TLS: refused (-ORBSSLAllowPlain 1 would follow it in clear)"},
};

struct Omg_Text {
  const char *name;  // local name of the exception
  CORBA::ULong n;    // OMG minor number
  const char *text;
};

constexpr Omg_Text omg[] = {
    {"UNKNOWN", 1, "the server raised a user exception the operation does not declare"},
    {"UNKNOWN", 2, "the server raised a non-standard system exception"},
    {"BAD_PARAM", 7, "object URL of an unknown scheme"},
    {"BAD_PARAM", 8, "object URL with a malformed address"},
    {"BAD_PARAM", 9, "object URL malformed after its scheme"},
    {"BAD_PARAM", 10, "malformed object URL"},
    {"BAD_PARAM", 22, "unlisted user exception"},
    {"BAD_PARAM", 23, "wide character transmission code set not known"},
    {"BAD_PARAM", 25, "enum value out of range"},
    {"IMP_LIMIT", 1, "no usable profile in the object reference"},
    {"INV_OBJREF", 1, "the server does not support wide characters"},
    {"INV_OBJREF", 2, "a code set component is needed for wide characters"},
    {"MARSHAL", 5, "wide characters sent over GIOP 1.0 (client)"},
    {"MARSHAL", 6, "wide characters sent over GIOP 1.0 (server)"},
    {"NO_IMPLEMENT", 3, "no usable profile in the object reference"},
    {"BAD_INV_ORDER", 4, "the ORB has shut down"},
    {"TRANSIENT", 1, "the server discarded the request (resources or POA state)"},
    {"TRANSIENT", 2, "no usable profile in the object reference"},
    {"TRANSIENT", 3, "request cancelled"},
    {"TRANSIENT", 4, "the server's POA was destroyed"},
    {"OBJ_ADAPTER", 1, "unknown object adapter"},
    {"OBJ_ADAPTER", 2, "no servant for the request"},
    {"DATA_CONVERSION", 1, "character does not map to the transmission code set"},
    {"OBJECT_NOT_EXIST", 1, "the server has no object of that key"},
    {"OBJECT_NOT_EXIST", 2, "the server failed to incarnate the object"},
    {"CODESET_INCOMPATIBLE", 1, "code set negotiation failed"},
};

// "IDL:omg.org/CORBA/MARSHAL:1.0" -> does it name `local`?
bool names(const char *repository_id, const char *local) {
  static const char prefix[] = "IDL:omg.org/CORBA/";
  const std::size_t pn = sizeof prefix - 1;
  if (std::strncmp(repository_id, prefix, pn) != 0) return false;
  const std::size_t ln = std::strlen(local);
  return std::strncmp(repository_id + pn, local, ln) == 0 &&
         std::strcmp(repository_id + pn + ln, ":1.0") == 0;
}

}  // namespace

const char *minor_code_text(CORBA::ULong minor) {
  for (const Minor_Text &m : ours)
    if (m.code == minor) return m.text;
  return nullptr;
}

const char *minor_code_text(CORBA::ULong minor, const char *repository_id) {
  if ((minor & 0xFFFFF000u) == CORBA::OMGVMCID && repository_id != nullptr) {
    const CORBA::ULong n = minor & 0xFFFu;
    for (const Omg_Text &o : omg)
      if (o.n == n && names(repository_id, o.name)) return o.text;
    return nullptr;
  }
  return minor_code_text(minor);
}

}  // namespace TAO
