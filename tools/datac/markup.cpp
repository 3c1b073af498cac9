#include "datac/markup.h"

#include <array>
#include <cstdio>

#include "codepage/cp437.h"
#include "codepage/utf8.h"
#include "datac/utf8.h"

namespace temperix::datatool {
namespace {

constexpr std::uint8_t kBullet = 0x07;
constexpr std::uint8_t kBulletOperator = 0xF9;
constexpr std::uint8_t kHighBit = 0x80;

// Built by appending: GCC 12 at -O3 misreports "literal" + std::string.
std::string quoted(char32_t cp) {
  std::string out = "'";
  out += utf8_of(cp).view();
  out += '\'';
  return out;
}

std::string braced(std::string_view name) {
  std::string out = "{";
  out += name;
  out += '}';
  return out;
}

std::string unicode_name(char32_t cp) {
  std::array<char, 16> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "U+%04X", static_cast<unsigned>(cp));
  return buffer.data();
}

class LineEncoder {
 public:
  explicit LineEncoder(Dialect dialect) : dialect_(dialect) {}

  bool failed() const { return !line_.error.empty(); }
  void fail(std::string message) {
    if (!failed()) line_.error = std::move(message);
  }

  void character(char32_t cp) {
    if (cp == U'\t') return fail("tab character; use spaces");
    if (cp < 0x20 || cp == 0x7F) return fail("control character " + unicode_name(cp));
    const std::uint8_t glyph = cp437_code_of(cp);
    if (glyph == 0) return fail(quoted(cp) + " (" + unicode_name(cp) + ") is not in code page 437");
    show(cp, glyph);
  }

  void code(std::string_view name) {
    if (name == "i") return toggle(name, byte::Intensity);
    if (name == "r") return toggle(name, byte::Reverse);
    if (name == "f") return toggle(name, byte::Blink);
    if (name == "enter") return enter();
    if (name == "h" || name == "-") {
      if (dialect_ == Dialect::Help) return fail(braced(name) + " is only for documents");
      if (name == "h") return highlight();
      if (in_run_) return fail("{-} inside a highlighted run would show as '\xC2\xA1'; end the run first");
      return put(byte::Hyphen, 1);
    }
    fail("unknown code " + braced(name) + " (write {{ for a brace)");
  }

  EncodedLine finish() {
    if (in_run_) fail("highlighted run not closed on its line");
    return std::move(line_);
  }

 private:
  void put(std::uint8_t b, std::size_t width) {
    line_.bytes.push_back(b);
    line_.width += width;
  }

  void show(char32_t cp, std::uint8_t glyph) {
    // put_text ignores 0x00-0x17; 0x13 is its way to show the glyph of 0x11,
    // and the small bullet stands in for the bullet it cannot show.
    if (glyph == 0x11) glyph = byte::LeftPointer;
    if (glyph == kBullet) glyph = kBulletOperator;
    const bool shown = glyph >= byte::FirstPrintable || glyph == byte::LeftPointer;
    if (!shown) return fail(quoted(cp) + " is a control code on screen and cannot be shown");
    if (dialect_ == Dialect::Document && !survives_decoding(cp, glyph)) return;
    put(glyph, 1);
  }

  bool survives_decoding(char32_t cp, std::uint8_t glyph) {
    if (in_run_) {
      if (glyph >= kHighBit) return true;
      const auto shown_as = static_cast<std::uint8_t>(glyph | kHighBit);
      fail(quoted(cp) + " inside a highlighted run would show as " + quoted(kCp437Glyphs[shown_as]) +
           "; end the run first");
      return false;
    }
    if (glyph >= kHighBit) {
      fail(quoted(cp) + " shows in a document only inside a highlighted run {h}...{h}");
      return false;
    }
    if (glyph == byte::DocumentEnd) {
      fail(quoted(cp) + " is the document end byte in a document");
      return false;
    }
    if (glyph == byte::Hyphen) {
      fail(quoted(cp) + " turns into '-' in a document; write {-} or -");
      return false;
    }
    return true;
  }

  void toggle(std::string_view name, std::uint8_t b) {
    if (in_run_) return fail(braced(name) + " inside a highlighted run; end the run first");
    put(b, 0);
  }

  void enter() {
    if (in_run_) return fail("{enter} inside a highlighted run; end the run first");
    put(byte::LeftPointer, 1);
    // Outside a run a document loses bit 7, so the line glyphs go in a run.
    const bool wrap = dialect_ == Dialect::Document;
    if (wrap) put(byte::Highlight, 0);
    put(0xC4, 1);
    put(0xD9, 1);
    if (wrap) put(byte::Highlight, 0);
  }

  void highlight() {
    in_run_ = !in_run_;
    put(byte::Highlight, 0);
  }

  Dialect dialect_;
  bool in_run_ = false;
  EncodedLine line_;
};

}  // namespace

EncodedLine encode_line(std::string_view text, Dialect dialect) {
  LineEncoder encoder(dialect);
  std::size_t i = 0;
  while (i < text.size() && !encoder.failed()) {
    const char c = text[i];
    const bool doubled = i + 1 < text.size() && text[i + 1] == c;
    if (c == '{' || c == '}') {
      if (doubled) {
        encoder.character(static_cast<unsigned char>(c));
        i += 2;
      } else if (c == '}') {
        encoder.fail("lone '}' (write }} for a brace)");
      } else {
        const std::size_t close = text.find('}', i + 1);
        if (close == std::string_view::npos) {
          encoder.fail("'{' without its '}' (write {{ for a brace)");
        } else {
          encoder.code(text.substr(i + 1, close - i - 1));
          i = close + 1;
        }
      }
      continue;
    }
    const auto decoded = decode_utf8(text, i);
    if (!decoded) {
      encoder.fail("not valid UTF-8");
      break;
    }
    encoder.character(decoded->code_point);
    i += decoded->length;
  }
  return encoder.finish();
}

}  // namespace temperix::datatool
