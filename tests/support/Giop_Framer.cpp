/*
 * Turns a byte stream, however it is sliced, into whole GIOP messages. push() fills piece_ with as
 * much as wanted() asks for, first a header and then its body, and hands a full piece to
 * piece_done(), which emits it or stores it in fragments_ until the last fragment lets join()
 * build one message. fail() emits what was gathered and sets failed_, after which push() takes
 * nothing more. body_size_ belongs to the current piece, while joined_size_ runs across the
 * fragments.
 */
#include "support/Giop_Framer.h"

#include <algorithm>
#include <cstring>

namespace sm_test {
namespace {

std::uint32_t get_u32(const std::uint8_t *p, bool little) {
  return little ? (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                   std::uint32_t(p[3]) << 24)
                : (std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16 |
                   std::uint32_t(p[0]) << 24);
}

// GIOP 1.2 and later fragments carry the request id after their header.
std::size_t request_id_length(const Bytes &first) { return first[4] == 1 && first[5] >= 2 ? 4 : 0; }

Bytes concatenated(const std::vector<Bytes> &pieces, const Bytes &last) {
  Bytes all;
  for (const Bytes &p : pieces) all.insert(all.end(), p.begin(), p.end());
  all.insert(all.end(), last.begin(), last.end());
  return all;
}

// The fragments as one message (see the header).
Bytes join(const std::vector<Bytes> &pieces) {
  const std::size_t skip = giop::header_size + request_id_length(pieces[0]);
  Bytes joined = pieces[0];
  for (std::size_t i = 1; i < pieces.size(); ++i)
    joined.insert(joined.end(), pieces[i].begin() + static_cast<std::ptrdiff_t>(std::min(pieces[i].size(), skip)),
                  pieces[i].end());
  joined[6] = static_cast<std::uint8_t>(joined[6] & ~giop::flag_more_fragments);
  const std::uint32_t n = static_cast<std::uint32_t>(joined.size() - giop::header_size);
  const bool le = (joined[6] & giop::flag_little_endian) != 0;
  // Writes n in the byte order of the first header: 0x120 becomes 20 01 00 00 when little-endian
  // and 00 00 01 20 otherwise.
  for (int k = 0; k < 4; ++k) joined[8 + k] = static_cast<std::uint8_t>(le ? n >> (8 * k) : n >> (8 * (3 - k)));
  return joined;
}

}  // namespace

std::size_t Giop_Framer::wanted() const {
  if (failed_) return 0;
  if (piece_.size() < giop::header_size) return giop::header_size - piece_.size();
  return giop::header_size + body_size_ - piece_.size();
}

void Giop_Framer::push(const std::uint8_t *data, std::size_t n, std::vector<Message> &out) {
  while (n > 0 && !failed_) {
    // Stopping at wanted() keeps bytes of the next message out of this piece, so one push() can
    // complete several messages.
    const std::size_t take = std::min(n, wanted());
    piece_.insert(piece_.end(), data, data + take);
    data += take;
    n -= take;
    if (piece_.size() == giop::header_size) {
      // A header is in: check it before taking any of the body.
      if (std::memcmp(piece_.data(), "GIOP", 4) != 0) {
        piece_.insert(piece_.end(), data, data + n);  // the rest is no GIOP either
        return fail("bad magic", out);
      }
      if (!fragments_.empty() && piece_[7] != giop::Fragment)
        return fail("a fragmented message continued by another message", out);
      body_size_ = get_u32(piece_.data() + 8, (piece_[6] & giop::flag_little_endian) != 0);
      const std::size_t skip = fragments_.empty() ? 0 : request_id_length(fragments_[0]);
      // A fragment after the first adds its body without the request id: 20 bytes with a skip of 4
      // add 16, and a body shorter than the skip adds 0 rather than wrapping round.
      const std::size_t adds = body_size_ - std::min(body_size_, skip);
      // joined_size_ never exceeds max_, so this subtraction cannot wrap, while the sum
      // joined_size_ + adds could.
      if (body_size_ > max_ || adds > max_ - joined_size_) return fail("message too large", out);
      joined_size_ += adds;
    }
    if (piece_.size() >= giop::header_size && wanted() == 0) piece_done(out);
  }
}

void Giop_Framer::piece_done(std::vector<Message> &out) {
  // Used only before the push_back below, which moves piece_ away and may reallocate fragments_.
  const Bytes &first = fragments_.empty() ? piece_ : fragments_[0];
  const bool more = first[4] == 1 && first[5] >= 1 && (piece_[6] & giop::flag_more_fragments) != 0;
  Message m;
  if (more || !fragments_.empty()) {
    fragments_.push_back(std::move(piece_));
    piece_.clear();
    if (more) return;
    m.raw = join(fragments_);
    m.fragments.swap(fragments_);
  } else {
    m.raw.swap(piece_);
  }
  joined_size_ = 0;
  body_size_ = 0;
  out.push_back(std::move(m));
}

void Giop_Framer::fail(const std::string &why, std::vector<Message> &out) {
  // Taken before the clearing below, because unfinished() copies piece_ and fragments_.
  Message m = unfinished();
  m.error = why;
  out.push_back(std::move(m));
  failed_ = true;
  piece_.clear();
  fragments_.clear();
}

Giop_Framer::Message Giop_Framer::unfinished() const {
  Message m;
  m.raw = concatenated(fragments_, piece_);
  m.fragments = fragments_;
  return m;
}

}  // namespace sm_test
