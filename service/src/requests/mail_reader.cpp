/*
 * Parses a raw mail with GMime into sender, recipients, subject, text and a count of files.
 * read_mail takes the addresses from the headers, then has GMime call visit on the parts, which
 * gathers its findings in a Walk. The plain text is preferred, and HTML is converted only when
 * there is none. Line ends and tabs are evened out last, whichever body was chosen.
 */
#include "requests/mail_reader.h"

#include <gmime/gmime.h>
#include <libxml/HTMLparser.h>

#include <algorithm>
#include <mutex>

#include "common/text_rules.h"

namespace pelmar {

namespace {

// Both libraries must be set up before their first use; call_once makes this hold even when
// several threads read mails.
void init_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_mime_init();
    xmlInitParser();
  });
}

// GMime objects are reference-counted GObjects: they are given back with g_object_unref, not
// delete.
template <class T>
struct Unref {
  void operator()(T* p) const {
    if (p) g_object_unref(p);
  }
};
template <class T>
using Owned = std::unique_ptr<T, Unref<T>>;

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// Flattens an address list into pairs of lower-case address and display name, the name empty when
// absent. Entries that are not mailboxes, such as groups, are skipped with their members, and a
// null list gives no pairs.
std::vector<std::pair<std::string, std::string>> mailboxes(InternetAddressList* list) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!list) return out;
  for (int i = 0; i < internet_address_list_length(list); ++i) {
    auto* a = internet_address_list_get_address(list, i);
    if (!INTERNET_ADDRESS_IS_MAILBOX(a)) continue;
    const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a));
    const char* name = internet_address_get_name(a);
    if (addr) out.emplace_back(lower(addr), name ? name : "");
  }
  return out;
}

// Siblings are followed by the loop and children by recursion, so text comes out in document
// order. Skipping script, style and head drops their content too. "<p>a<br>b</p>" gives a line
// feed, "a", a line feed, "b" and a line feed.
void text_of_html(xmlNode* node, std::string& out) {
  for (; node; node = node->next) {
    if (node->type == XML_ELEMENT_NODE) {
      const std::string tag = reinterpret_cast<const char*>(node->name);
      if (tag == "script" || tag == "style" || tag == "head") continue;
      if (tag == "br" || tag == "p" || tag == "div" || tag == "tr" || tag == "li") out.push_back('\n');
      text_of_html(node->children, out);
      if (tag == "p" || tag == "div") out.push_back('\n');
    } else if (node->type == XML_TEXT_NODE && node->content) {
      out += reinterpret_cast<const char*>(node->content);
    }
  }
}

std::string html_to_text(const std::string& html) {
  // NONET keeps the parser from fetching anything the mail refers to, and RECOVER gets text out of
  // broken markup. The encoding is forced to UTF-8 because GMime has already converted the text,
  // whatever charset the HTML itself declares.
  htmlDocPtr doc = htmlReadMemory(html.data(), int(html.size()), nullptr, "UTF-8",
                                  HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_RECOVER);
  if (!doc) return {};
  std::string out;
  text_of_html(xmlDocGetRootElement(doc), out);
  xmlFreeDoc(doc);
  return out;
}

// What visit gathers over one message: the first plain text, the first HTML text and the number of
// files.
struct Walk {
  std::string plain, html;
  int attachments = 0;
};

void visit(GMimeObject*, GMimeObject* part, gpointer data) {
  auto& walk = *static_cast<Walk*>(data);
  // Multipart containers stop here; GMime walks their children itself.
  if (!GMIME_IS_PART(part)) return;
  auto* p = GMIME_PART(part);
  const char* disposition = g_mime_object_get_disposition(part);
  // A file name is enough to make a part a file: a text part named notes.txt is counted and its
  // text not read. Parts that are not text count as files even without a name.
  const bool attached =
      (disposition && g_ascii_strcasecmp(disposition, "attachment") == 0) || g_mime_part_get_filename(p) != nullptr;
  if (attached || !GMIME_IS_TEXT_PART(part)) {
    ++walk.attachments;
    return;
  }
  auto* type = g_mime_object_get_content_type(part);
  char* text = g_mime_text_part_get_text(GMIME_TEXT_PART(part));
  if (!text) return;
  if (g_mime_content_type_is_type(type, "text", "html")) {
    // The first text of each kind is kept, so a later part cannot replace the body. Any text type
    // other than HTML goes to the plain side.
    if (walk.html.empty()) walk.html = text;
  } else if (walk.plain.empty()) {
    walk.plain = text;
  }
  // GMime hands over a newly allocated string, which must be freed here once copied.
  g_free(text);
}

// Line feeds only, and nothing the request's text refuses.
std::string clean_text(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The CR of a CR LF pair is dropped and a lone CR becomes a line feed, so both "a\r\nb" and
    // "a\rb" end up as "a\nb".
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') continue;
      out.push_back('\n');
    } else if (text[i] == '\t') {
      out.push_back(' ');
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}
}  // namespace

std::optional<InboundMail> read_mail(std::string_view bytes) {
  if (bytes.size() > kMaxInboundMailBytes) return std::nullopt;
  init_once();
  Owned<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
  Owned<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  Owned<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
  if (!message) return std::nullopt;

  InboundMail mail;
  const auto from = mailboxes(g_mime_message_get_from(message.get()));
  if (from.empty()) return std::nullopt;
  mail.from = from.front().first;
  if (!from.front().second.empty()) mail.from_name = from.front().second;
  // To comes before Cc, and this order matters: the mailbox keeps the first address that leads to
  // an organisation.
  for (const auto& [addr, name] : mailboxes(g_mime_message_get_to(message.get()))) mail.to.push_back(addr);
  for (const auto& [addr, name] : mailboxes(g_mime_message_get_cc(message.get()))) mail.to.push_back(addr);
  if (const char* subject = g_mime_message_get_subject(message.get())) mail.subject = subject;

  Walk walk;
  g_mime_message_foreach(message.get(), visit, &walk);
  mail.attachments = walk.attachments;
  const std::string text = !walk.plain.empty() ? walk.plain : html_to_text(walk.html);
  mail.text = clean_text(text);
  // A subject that fit_text gives nothing for is emptied rather than failing the mail, and the
  // request then starts with the text alone.
  if (auto fitted = fit_text(mail.subject, {TextVariant::WideLine, 0, 200, false})) mail.subject = *fitted;
  else mail.subject.clear();
  return mail;
}

}  // namespace pelmar
