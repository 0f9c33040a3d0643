// An output stream with a fragment sink: where it cuts (at the residue
// modulo 8, at or beyond the fragment size; between writes only when
// allowed), and that the pieces it hands over join to what one stream
// without a sink writes.
#include "orb/cdr/CDR.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps each fragment's bytes and starts the next one with a header of
// 8 + residue bytes, so that the next data starts at the residue modulo 8
// as the cut did (16 and 12 bytes in GIOP 1.2 and 1.1; the stream does not
// care what the header holds).
class Recording_Sink : public TAO_OutputCDR::Fragment_Sink {
 public:
  explicit Recording_Sink(size_t header_len) : header_len_(header_len) {}
  std::vector<std::string> pieces;
  std::vector<size_t> cuts;

  bool fragment(TAO_OutputCDR &out, size_t cut) override {
    std::string all = contents(out);
    cuts.push_back(cut);
    pieces.push_back(all.substr(0, cut));
    restart(out, all.substr(cut));
    return true;
  }
  bool fragment_with(TAO_OutputCDR &out, const char *data, size_t n) override {
    std::string all = contents(out) + std::string(data, n);
    cuts.push_back(all.size());
    pieces.push_back(all);
    restart(out, std::string());
    return true;
  }

  static std::string contents(const TAO_OutputCDR &out) {
    std::string s;
    for (const ACE_Message_Block *mb = out.begin(); mb != out.end(); mb = mb->cont())
      s.append(mb->rd_ptr(), mb->length());
    return s;
  }

 private:
  size_t header_len_;

  void restart(TAO_OutputCDR &out, const std::string &carry) {
    out.reset();
    ACE_OutputCDR &raw = out;
    const std::string header(header_len_, 'H');
    raw.write_octet_array(reinterpret_cast<const ACE_CDR::Octet *>(header.data()),
                          static_cast<ACE_CDR::ULong>(header.size()));
    raw.write_octet_array(reinterpret_cast<const ACE_CDR::Octet *>(carry.data()),
                          static_cast<ACE_CDR::ULong>(carry.size()));
  }
};

// Values of several alignments, strings, a long octet array and a long
// wide string.
void write_mix(TAO_OutputCDR &out) {
  std::vector<CORBA::Octet> octets(70000);
  for (size_t i = 0; i < octets.size(); ++i) octets[i] = static_cast<CORBA::Octet>(i * 31);
  std::wstring wide(9000, L'w');
  for (size_t i = 0; i < wide.size(); i += 5) wide[i] = static_cast<wchar_t>(0x1F600 + i % 40);
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(out.write_octet(1));
    ASSERT_TRUE(out.write_longlong(0x0102030405060708));
    ASSERT_TRUE(out.write_string("a string of some length"));
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(out.write_string(std::string(i % 50, 'n').c_str()));
    ASSERT_TRUE(out.write_ushort(7));
    ASSERT_TRUE(out.write_octet_array(octets.data(), static_cast<CORBA::ULong>(octets.size())));
    ASSERT_TRUE(out.write_wstring(wide.c_str()));
    ASSERT_TRUE(out.write_double(2.5));
  }
}

TEST(OrbCdrFragmentSink, CutsWhereAllowedAndThePiecesJoinToTheWholeStream) {
  struct Case {
    unsigned residue;
    bool between_writes;
  } cases[] = {{0, true}, {0, false}, {4, false}};
  TAO_OutputCDR whole;
  write_mix(whole);
  const std::string expected = Recording_Sink::contents(whole);
  for (const Case &c : cases) {
    SCOPED_TRACE("residue " + std::to_string(c.residue) + (c.between_writes ? ", between writes" : ""));
    constexpr size_t limit = 4096;
    Recording_Sink sink(8 + c.residue);
    TAO_OutputCDR out;
    out.fragment_sink(&sink, limit, c.residue, c.between_writes);
    write_mix(out);
    sink.pieces.push_back(Recording_Sink::contents(out));
    ASSERT_GT(sink.cuts.size(), 10u);
    std::string joined = sink.pieces[0];
    for (size_t i = 1; i < sink.pieces.size(); ++i) joined += sink.pieces[i].substr(8 + c.residue);
    EXPECT_TRUE(joined == expected) << "the joined pieces differ from the whole stream";
    for (size_t i = 0; i + 1 < sink.pieces.size(); ++i) {
      EXPECT_EQ(sink.cuts[i] % 8, c.residue) << i;
      EXPECT_GE(sink.cuts[i], limit) << i;
    }
  }
}

}  // namespace
