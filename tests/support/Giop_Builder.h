// Byte-exact GIOP messages and IORs for the scripted peer and the wire tests.
//
// Everything here is written independently of the ORB under test, so that a
// test compares the ORB against bytes it did not produce itself.
//
// Byte order: Debian's ACE is built without swap-on-write, so ACE_OutputCDR
// always writes the host's order whatever byte order it is given. Cdr_Out
// therefore writes every multi-byte value itself (swapping where needed) and
// uses ACE_OutputCDR only as the growing buffer; padding is always zero so
// that built messages are deterministic.
#ifndef SM_TEST_GIOP_BUILDER_H
#define SM_TEST_GIOP_BUILDER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ACE_OutputCDR;

namespace sm_test {

using Bytes = std::vector<std::uint8_t>;

/// Bytes from a string of hex digits; spaces are ignored ("47 49 4f 50").
Bytes hex_bytes(std::string_view hex);
/// Lower-case hex with a space between octets, for readable test failures.
std::string to_hex(const Bytes &bytes);

namespace giop {
constexpr std::size_t header_size = 12;

enum Message_Type : std::uint8_t {
  Request = 0,
  Reply = 1,
  CancelRequest = 2,
  LocateRequest = 3,
  LocateReply = 4,
  CloseConnection = 5,
  MessageError = 6,
  Fragment = 7,
};

enum Reply_Status : std::uint32_t {
  NO_EXCEPTION = 0,
  USER_EXCEPTION = 1,
  SYSTEM_EXCEPTION = 2,
  LOCATION_FORWARD = 3,
  LOCATION_FORWARD_PERM = 4,
  NEEDS_ADDRESSING_MODE = 5,
};

enum Completion : std::uint32_t { COMPLETED_YES = 0, COMPLETED_NO = 1, COMPLETED_MAYBE = 2 };

constexpr std::uint8_t flag_little_endian = 0x01;
constexpr std::uint8_t flag_more_fragments = 0x02;

constexpr std::uint32_t tag_internet_iop = 0;       // profile tag
constexpr std::uint32_t tag_code_sets = 1;          // component tag
constexpr std::uint32_t tag_alternate_iiop_address = 3;
constexpr std::uint32_t service_context_code_sets = 1;

constexpr std::uint32_t codeset_iso_8859_1 = 0x00010001;
constexpr std::uint32_t codeset_utf_16 = 0x00010109;
constexpr std::uint32_t codeset_utf_8 = 0x05010001;
}  // namespace giop

/// How a wide string's UTF-16 code units are laid out in GIOP 1.2.
enum class Utf16_Form {
  Big_Endian,         // no byte-order mark: the reader must assume big-endian
  Bom_Big_Endian,     // FE FF, then big-endian units
  Bom_Little_Endian,  // FF FE, then little-endian units
  Little_Endian,      // no mark but little-endian units (a broken writer)
};

/// The octets of `units` in the given form (no length prefix).
Bytes utf16_octets(std::u16string_view units, Utf16_Form form);

/// A CDR output stream whose alignment is relative to its first byte.
class Cdr_Out {
 public:
  explicit Cdr_Out(bool little_endian = false);
  ~Cdr_Out();
  Cdr_Out(const Cdr_Out &) = delete;
  Cdr_Out &operator=(const Cdr_Out &) = delete;

  bool little_endian() const { return little_endian_; }
  /// Bytes written so far, which is also the offset of the next byte.
  std::size_t size() const;
  /// Zero padding up to a multiple of `n`.
  void align(std::size_t n);

  void write_octet(std::uint8_t v);
  void write_boolean(bool v) { write_octet(v ? 1 : 0); }
  void write_char(char v) { write_octet(static_cast<std::uint8_t>(v)); }
  void write_short(std::int16_t v) { write_ushort(static_cast<std::uint16_t>(v)); }
  void write_ushort(std::uint16_t v);
  void write_long(std::int32_t v) { write_ulong(static_cast<std::uint32_t>(v)); }
  void write_ulong(std::uint32_t v);
  void write_longlong(std::int64_t v) { write_ulonglong(static_cast<std::uint64_t>(v)); }
  void write_ulonglong(std::uint64_t v);
  void write_float(float v);
  void write_double(double v);

  /// Raw octets: no length, no alignment.
  void write_octets(const Bytes &v);
  void write_octets(const void *data, std::size_t n);
  /// sequence<octet>: length, then the octets.
  void write_octet_seq(const Bytes &v);
  void write_ulong_seq(const std::vector<std::uint32_t> &v);
  /// string: length including the terminating NUL, the characters, NUL.
  void write_string(std::string_view v);

  /// GIOP 1.2 wide string: octet length, then the units in `form`.
  void write_wstring_1_2(std::u16string_view units, Utf16_Form form = Utf16_Form::Big_Endian);
  /// GIOP 1.2 wide string from raw octets (for odd lengths, lone surrogates...).
  void write_wstring_1_2_octets(const Bytes &octets) { write_octet_seq(octets); }
  /// GIOP 1.2 wide char: an octet count, then the unit's octets in `form`.
  void write_wchar_1_2(char16_t unit, Utf16_Form form = Utf16_Form::Big_Endian);
  /// GIOP 1.1 wide string: length in code units including the terminator,
  /// then each unit as an unsigned short in this stream's byte order.
  void write_wstring_1_1(std::u16string_view units);

  /// An encapsulation as sequence<octet>: its own byte-order octet, then
  /// what `body` writes, aligned relative to the encapsulation's start.
  void write_encapsulation(const std::function<void(Cdr_Out &)> &body, bool little_endian = false);

  Bytes bytes() const;
  /// The underlying ACE stream, for anything not covered above. ACE writes
  /// in the host's byte order only (see the note at the top of this file).
  ACE_OutputCDR &ace() { return *out_; }

 private:
  void put_swapped(const void *native, std::size_t n);

  std::unique_ptr<ACE_OutputCDR> out_;
  bool little_endian_;
};

using Body_Writer = std::function<void(Cdr_Out &)>;

/// A CDR input stream over a copy of `data`, positioned at `start`, with
/// alignment relative to data[0] (so a request body is read from the
/// message with the message's alignment). Every read checks the bytes left.
class Cdr_In {
 public:
  Cdr_In(const Bytes &data, std::size_t start, bool little_endian);
  ~Cdr_In();
  Cdr_In(Cdr_In &&) noexcept;
  Cdr_In &operator=(Cdr_In &&) noexcept;

  /// Offset of the next byte in `data`.
  std::size_t position() const;
  std::size_t remaining() const;
  bool good() const { return good_; }

  bool read_octet(std::uint8_t &v);
  bool read_boolean(bool &v);
  bool read_ushort(std::uint16_t &v);
  bool read_short(std::int16_t &v);
  bool read_ulong(std::uint32_t &v);
  bool read_long(std::int32_t &v);
  bool read_ulonglong(std::uint64_t &v);
  bool read_longlong(std::int64_t &v);
  bool read_octets(std::size_t n, Bytes &v);
  bool read_octet_seq(Bytes &v);
  bool read_ulong_seq(std::vector<std::uint32_t> &v);
  /// A string whose length includes a terminating NUL (which is dropped).
  bool read_string(std::string &v);
  bool skip(std::size_t n);
  /// An encapsulation: the octet sequence, read with its own byte order.
  std::optional<Cdr_In> read_encapsulation();

 private:
  bool ok(bool r) { return good_ = good_ && r; }
  // The n-byte value at the next multiple of n (from data's start), in the
  // data's byte order.
  bool read_unsigned(std::size_t n, std::uint64_t &v);

  Bytes data_;
  std::size_t pos_ = 0;
  bool little_endian_ = false;
  bool good_ = true;
};

struct Service_Context {
  std::uint32_t id = 0;
  Bytes data;
  bool operator==(const Service_Context &o) const { return id == o.id && data == o.data; }
};

struct Code_Set_Component {
  std::uint32_t native_char = giop::codeset_iso_8859_1;
  std::vector<std::uint32_t> char_conversions;
  std::uint32_t native_wchar = giop::codeset_utf_16;
  std::vector<std::uint32_t> wchar_conversions;
};

struct Endpoint {
  std::string host;
  std::uint16_t port = 0;
};

struct Tagged_Component {
  std::uint32_t tag = 0;
  Bytes data;
};

/// The content of one TAG_INTERNET_IOP profile.
struct Iiop_Profile {
  std::uint8_t major = 1, minor = 2;
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
  Bytes object_key;
  /// Written for IIOP 1.1 and later only; nullopt leaves the component out.
  std::optional<Code_Set_Component> code_sets = Code_Set_Component{};
  std::vector<Endpoint> alternate_addresses;
  std::vector<Tagged_Component> extra_components;
  bool little_endian = false;
};

struct Tagged_Profile {
  std::uint32_t tag = 0;
  Bytes data;
};

struct Ior {
  std::string type_id;
  std::vector<Tagged_Profile> profiles;
};

/// The fields of a Request header, for hand-built requests.
struct Request_Fields {
  std::uint32_t request_id = 1;
  std::uint8_t response_flags = 3;  // 1.0/1.1: response_expected (0 or 1)
  Bytes object_key;
  std::string operation;
  std::vector<Service_Context> service_contexts;
  Bytes principal;  // 1.0/1.1 only
};

/// Where to cut a message into fragments. `align` is the alignment the first
/// value after the cut needs: a GIOP 1.1 fragment's data is aligned relative
/// to that fragment, so zero padding is put after its header as needed. The
/// other bytes are copied unchanged, so cut only where the value after the
/// cut is the only one whose alignment changes.
struct Split {
  Split(std::size_t at_, std::size_t align_ = 1) : at(at_), align(align_) {}  // NOLINT implicit
  std::size_t at;
  std::size_t align;
};

struct Received_Request;

/// "corbaloc:iiop:<version>@<host>:<port>/<key>" (no "<version>@" if empty),
/// the key escaped.
std::string corbaloc_url(const std::string &host, std::uint16_t port, const std::string &key,
                         const std::string &version = "1.2");

class Giop_Builder {
 public:
  /// Any message: the 12-byte header (size patched in), then `body` written
  /// into the same stream so that its alignment is relative to the header.
  static Bytes message(std::uint8_t major, std::uint8_t minor, std::uint8_t type,
                       const Body_Writer &body, bool little_endian = false,
                       std::uint8_t extra_flags = 0);

  static Bytes request(std::uint8_t major, std::uint8_t minor, const Request_Fields &fields,
                       const Body_Writer &body = {}, bool little_endian = false);

  /// A Reply. GIOP 1.0/1.1: service contexts, request id, status, body.
  /// GIOP 1.2: request id, status, service contexts, body aligned to 8.
  static Bytes reply(std::uint8_t major, std::uint8_t minor, std::uint32_t request_id,
                     std::uint32_t status, const Body_Writer &body = {},
                     bool little_endian = false,
                     const std::vector<Service_Context> &contexts = {});
  /// A Reply in the request's GIOP version, to its request id.
  static Bytes reply(const Received_Request &req, std::uint32_t status,
                     const Body_Writer &body = {}, bool little_endian = false);

  /// USER_EXCEPTION: the repository id, then the members `members` writes.
  static Bytes user_exception_reply(const Received_Request &req, const std::string &repo_id,
                                    const Body_Writer &members = {}, bool little_endian = false);
  /// SYSTEM_EXCEPTION: repository id, minor code, completion status.
  static Bytes system_exception_reply(const Received_Request &req, const std::string &repo_id,
                                      std::uint32_t minor, std::uint32_t completed,
                                      bool little_endian = false);
  /// LOCATION_FORWARD(_PERM) whose body is the IOR of a stringified `ior`.
  static Bytes forward_reply(const Received_Request &req, const std::string &ior,
                             bool permanent = false, bool little_endian = false);

  /// A LocateReply to a LocateRequest (status 1: OBJECT_HERE); `body` is the
  /// forward IOR for OBJECT_FORWARD (GIOP 1.2: aligned to 8).
  static Bytes locate_reply(const Received_Request &req, std::uint32_t status = 1,
                            const Body_Writer &body = {}, bool little_endian = false);

  static Bytes close_connection(std::uint8_t major = 1, std::uint8_t minor = 2,
                                bool little_endian = false);
  static Bytes message_error(std::uint8_t major = 1, std::uint8_t minor = 2,
                             bool little_endian = false);

  /// Cuts a whole message at the given offsets (strictly increasing, inside
  /// the message body) into the first message, flagged "more fragments", and
  /// Fragment messages. GIOP 1.2 fragments carry the message's request id
  /// after their header; GIOP 1.0/1.1 fragments do not.
  static std::vector<Bytes> fragmented(const Bytes &message, const std::vector<Split> &splits);
  static Bytes join(const std::vector<Bytes> &parts);
  /// The same message with the more-fragments flag set.
  static Bytes with_more_fragments(Bytes message);
  /// One Fragment message whose data `body` writes, aligned relative to the
  /// fragment's start (after the request id in GIOP 1.2): for fragments that
  /// cutting a whole message cannot produce.
  static Bytes fragment(std::uint8_t major, std::uint8_t minor, std::uint32_t request_id,
                        bool more, const Body_Writer &body, bool little_endian = false);

  /// One TAG_INTERNET_IOP profile (its data is an encapsulation).
  static Tagged_Profile iiop_profile(const Iiop_Profile &p);
  /// "IOR:" and the hex of the encapsulated IOR.
  static std::string ior_string(const std::string &type_id,
                                const std::vector<Tagged_Profile> &profiles,
                                bool little_endian = false);
  static std::optional<Ior> decode_ior(const std::string &ior);
  static std::optional<Iiop_Profile> decode_iiop_profile(const Tagged_Profile &profile);
};

}  // namespace sm_test

#endif
