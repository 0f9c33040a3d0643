// Named minor codes of the system exceptions this runtime raises.
//
// Our own codes are TAO::VMCID | n, one per distinct failure, so that a
// caller (or a person reading _info()) can tell what went wrong. Standard
// OMG codes are CORBA::OMGVMCID | n. To add a code: a constant below with a
// comment, and its text in the table of Minor_Codes.cpp.
#ifndef SM_ORB_CORE_MINOR_CODES_H
#define SM_ORB_CORE_MINOR_CODES_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Export.h"

namespace TAO {

// The vendor minor code set id of this runtime.
constexpr CORBA::ULong VMCID = 0x54410000u;

namespace Minor {
using CORBA::ULong;

// ---- transport (TRANSIENT / COMM_FAILURE / TIMEOUT) ----
constexpr ULong CONNECT_FAILED = VMCID | 0x01;       // TCP connect refused or unreachable
constexpr ULong CONNECT_TIMEOUT = VMCID | 0x02;      // connect did not finish within the time-out
constexpr ULong CONNECTION_CLOSED = VMCID | 0x03;    // peer closed the connection before the reply
constexpr ULong SEND_FAILED = VMCID | 0x04;          // writing the request to the socket failed
constexpr ULong RECV_FAILED = VMCID | 0x05;          // reading from the socket failed
constexpr ULong REPLY_TIMEOUT = VMCID | 0x06;        // no reply within the call time-out
constexpr ULong HOST_NOT_FOUND = VMCID | 0x07;       // the endpoint's host name does not resolve
constexpr ULong CLOSE_CONNECTION_RECEIVED = VMCID | 0x08;  // server sent CloseConnection
constexpr ULong MESSAGE_ERROR_RECEIVED = VMCID | 0x09;     // server sent MessageError
constexpr ULong CONNECT_CALL_TIMEOUT = VMCID | 0x0A;  // the call's round-trip time-out passed while connecting

// ---- GIOP framing (MARSHAL / COMM_FAILURE) ----
constexpr ULong REPLY_TRUNCATED = VMCID | 0x10;      // reply body ended before its declared contents
constexpr ULong BAD_GIOP_MAGIC = VMCID | 0x11;       // message does not start with "GIOP"
constexpr ULong BAD_GIOP_VERSION = VMCID | 0x12;     // unsupported GIOP version in a message
constexpr ULong MESSAGE_TOO_LARGE = VMCID | 0x13;    // message size beyond the configured maximum
constexpr ULong UNKNOWN_REPLY_STATUS = VMCID | 0x14; // reply status value not defined by GIOP
constexpr ULong BAD_REQUEST_ID = VMCID | 0x15;       // reply for a request id that was not sent
constexpr ULong FRAGMENT_OUT_OF_ORDER = VMCID | 0x16;  // fragment without a fragmented message
constexpr ULong BAD_MESSAGE_TYPE = VMCID | 0x17;     // unexpected GIOP message type
constexpr ULong REPLY_TRAILING_BYTES = VMCID | 0x18; // bytes left over after the reply body

// ---- CDR decoding and encoding (MARSHAL / BAD_PARAM) ----
constexpr ULong CDR_TRUNCATED = VMCID | 0x20;        // data ended in the middle of a value
constexpr ULong CDR_LENGTH_TOO_LARGE = VMCID | 0x21; // a length exceeds the bytes left in the message
constexpr ULong STRING_NOT_TERMINATED = VMCID | 0x22;  // string without its terminating NUL
constexpr ULong STRING_ZERO_LENGTH = VMCID | 0x23;   // string length 0 (a string always holds its NUL)
constexpr ULong NULL_STRING = VMCID | 0x24;          // a null string pointer was to be sent
constexpr ULong BAD_COMPLETION_STATUS = VMCID | 0x25;  // completion status beyond COMPLETED_MAYBE
constexpr ULong BAD_ENCAPSULATION = VMCID | 0x26;    // malformed encapsulation (byte order, length)
constexpr ULong BAD_SYSTEM_EXCEPTION = VMCID | 0x27; // system exception reply could not be decoded
constexpr ULong BAD_USER_EXCEPTION = VMCID | 0x28;   // user exception members could not be decoded
constexpr ULong BAD_BOOLEAN = VMCID | 0x29;          // boolean octet other than 0 or 1
constexpr ULong NULL_VALUE = VMCID | 0x2A;           // a null object or value where one is required
constexpr ULong EMBEDDED_NUL = VMCID | 0x2B;         // string with a NUL (or wide 0) before its end

// ---- code sets and characters (DATA_CONVERSION / MARSHAL / CODESET_INCOMPATIBLE) ----
constexpr ULong LONE_SURROGATE = VMCID | 0x30;       // UTF-16 surrogate without its partner
constexpr ULong WSTRING_ODD_LENGTH = VMCID | 0x31;   // GIOP 1.2 wide string of an odd octet count
constexpr ULong NO_WCHAR_CODESET = VMCID | 0x32;     // wide characters but no agreed wide code set
constexpr ULong CHAR_CODESET_INCOMPATIBLE = VMCID | 0x33;  // no char code set shared with the server
constexpr ULong CHAR_NOT_LATIN1 = VMCID | 0x34;      // received character beyond ISO-8859-1
constexpr ULong BAD_UTF8 = VMCID | 0x35;             // malformed UTF-8 sequence received
constexpr ULong WCHAR_OUT_OF_RANGE = VMCID | 0x36;   // wide character beyond U+10FFFF
constexpr ULong WSTRING_NOT_TERMINATED = VMCID | 0x37;  // GIOP 1.0/1.1 wide string without its 0
constexpr ULong BAD_WCHAR_LENGTH = VMCID | 0x38;     // GIOP 1.2 wchar with an octet count not 2
constexpr ULong BAD_CODESET_COMPONENT = VMCID | 0x39;  // malformed TAG_CODE_SETS component
constexpr ULong WSTRING_NEEDS_GIOP_1_1 = VMCID | 0x3A;  // MARSHAL: a wide string or char to send over GIOP 1.0

// ---- object references and URLs (INV_OBJREF / BAD_PARAM / TRANSIENT) ----
constexpr ULong BAD_URL_SCHEME = VMCID | 0x40;       // string_to_object: unknown scheme
constexpr ULong BAD_CORBALOC_ADDRESS = VMCID | 0x41; // corbaloc: malformed address or port
constexpr ULong UNREADABLE_IOR_FILE = VMCID | 0x42;  // file:// URL that cannot be read
constexpr ULong BAD_IOR_HEX = VMCID | 0x43;          // IOR: string with odd length or non-hex digits
constexpr ULong NO_USABLE_PROFILE = VMCID | 0x44;    // IOR without an IIOP profile we can use
constexpr ULong TOO_MANY_FORWARDS = VMCID | 0x45;    // LOCATION_FORWARD loop beyond the maximum
constexpr ULong BAD_PROFILE = VMCID | 0x46;          // malformed IIOP profile body
constexpr ULong NIL_OBJECT = VMCID | 0x47;           // invocation on a nil reference
constexpr ULong NARROW_FAILED = VMCID | 0x48;        // the object is not of the expected type
constexpr ULong BAD_CORBALOC_KEY = VMCID | 0x49;     // corbaloc: malformed object key escape
constexpr ULong INIT_REF_LOOP = VMCID | 0x4A;        // initial references that resolve through each other
// Standard codes of string_to_object (BAD_PARAM).
constexpr ULong OMG_BAD_SCHEME_NAME = CORBA::OMGVMCID | 7;       // unknown URL scheme
constexpr ULong OMG_BAD_ADDRESS = CORBA::OMGVMCID | 8;           // malformed or unsupported address
constexpr ULong OMG_BAD_SCHEME_SPECIFIC_PART = CORBA::OMGVMCID | 9;  // malformed rest of the URL
constexpr ULong OMG_BAD_URI_OTHER = CORBA::OMGVMCID | 10;        // any other URL failure

// ---- ORB life cycle and settings (OBJECT_NOT_EXIST / BAD_INV_ORDER / BAD_PARAM) ----
constexpr ULong ORB_DESTROYED = VMCID | 0x50;        // the ORB was destroyed
constexpr ULong BAD_ORB_OPTION = VMCID | 0x51;       // unknown or malformed -ORB option
constexpr ULong NO_INITIAL_REFERENCE = VMCID | 0x52; // resolve_initial_references: unknown name
constexpr ULong NO_ORB = VMCID | 0x53;               // a reference needs an ORB but none is initialised
constexpr ULong OMG_ORB_HAS_SHUTDOWN = CORBA::OMGVMCID | 4;  // BAD_INV_ORDER: the ORB was shut down
constexpr ULong NIL_POLICY = VMCID | 0x54;           // a policy list holds a nil policy
constexpr ULong DUPLICATE_POLICY = VMCID | 0x55;     // a policy list names a policy type twice

// ---- replies ----
constexpr ULong UNLISTED_USER_EXCEPTION = VMCID | 0x60;  // user exception not in the operation's list
constexpr ULong UNKNOWN_SYSTEM_EXCEPTION = VMCID | 0x61; // system exception id we do not know
constexpr ULong ADDRESSING_MODE_UNSUPPORTED = VMCID | 0x62;  // server asked for an addressing mode other than KeyAddr

// ---- naming: resolving a corbaname: URL (OBJECT_NOT_EXIST / TRANSIENT) ----
constexpr ULong NAME_NOT_FOUND = VMCID | 0x70;       // no binding for a component of the name
constexpr ULong NAME_NOT_CONTEXT = VMCID | 0x71;     // a component names an object, not a context
constexpr ULong NAME_NOT_OBJECT = VMCID | 0x72;      // the binding is not of the expected type
constexpr ULong NAME_CANNOT_PROCEED = VMCID | 0x73;  // the naming service gave up on the name

// ---- TLS (TRANSIENT, nothing sent; NO_PERMISSION for TLS_REQUIRED,
// TLS_PLAIN_REFUSED and TLS_FORWARD_PLAIN_REFUSED, raised before connecting;
// INITIALIZE / BAD_PARAM for the settings) ----
constexpr ULong TLS_UNKNOWN_CA = VMCID | 0x90;        // server certificate not signed by a trusted CA
constexpr ULong TLS_CERT_EXPIRED = VMCID | 0x91;      // server certificate expired
constexpr ULong TLS_CERT_NOT_YET_VALID = VMCID | 0x92;  // server certificate not valid yet
constexpr ULong TLS_HOST_MISMATCH = VMCID | 0x93;     // certificate not issued to the reference's host
constexpr ULong TLS_HANDSHAKE_REFUSED = VMCID | 0x94; // server refused or broke off the handshake
constexpr ULong TLS_VERSION_TOO_OLD = VMCID | 0x95;   // server offers only TLS older than 1.2
constexpr ULong TLS_CLIENT_CERT_REQUIRED = VMCID | 0x96;  // server requires a client certificate we lack
constexpr ULong TLS_CERT_REJECTED = VMCID | 0x97;     // server certificate invalid for another reason
constexpr ULong TLS_HANDSHAKE_TIMEOUT = VMCID | 0x98; // handshake not done within the connect time-out
constexpr ULong TLS_REQUIRED = VMCID | 0x99;          // target requires TLS, none is configured
constexpr ULong TLS_BAD_CONFIG = VMCID | 0x9A;        // CA, certificate or key file unusable
constexpr ULong TLS_KEY_FILE_EXPOSED = VMCID | 0x9B;  // key file readable by group or others
constexpr ULong TLS_PLAIN_REFUSED = VMCID | 0x9C;     // TLS only, and the reference offers plain IIOP only
constexpr ULong TLS_FORWARD_PLAIN_REFUSED = VMCID | 0x9D;  // a target reached over TLS forwarded to one without TLS

}  // namespace Minor

// A short text for a minor code of ours (or a known OMG one), or null.
// The OMG overload also needs the exception's repository id, since OMG
// minor numbers mean different things for each exception.
SM_ORB_EXPORT const char *minor_code_text(CORBA::ULong minor);
SM_ORB_EXPORT const char *minor_code_text(CORBA::ULong minor, const char *repository_id);

}  // namespace TAO

#endif
