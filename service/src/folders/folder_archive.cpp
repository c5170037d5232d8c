// The archive of a folder: the live files of its live pieces and a summary, written by libzip
// into a temporary file (each kept file is read from disk as it is written, so a folder of
// 200 MiB is never read into memory to be packed), then answered. Entries carry the times their
// files arrived, so that the same folder always gives the same archive.
#include <date/tz.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "clients/client_record.h"
#include "common/failure.h"
#include "common/file_names.h"
#include "common/ids.h"
#include "common/json_text.h"
#include "common/organization_dates.h"
#include "common/time_zones.h"
#include "files/file_store.h"
#include "files/file_types.h"
#include "folders/folder_names.h"
#include "folders/folder_rows.h"
#include "folders/folders.h"

namespace pelmar {

namespace {
using nlohmann::json;

// What is kept of a file once the database read is over: its name in the archive, the digest that
// finds it on disk, and its arrival in whole seconds.
struct Entry {
  std::string name, sha256;
  bool compress;
  std::time_t mtime;
};

// Pads so that names sort by position: 3 gives "03", while 12 and 100 stay as they are.
std::string two_digits(std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

const char* source_text(const std::string& source) {
  if (source == "TERRAIN") return "photo du terrain";
  if (source == "SIGNATURE") return "signée par vous";
  if (source == "DIRIGEANT") return "ajouté par vous";
  return "déposé par le client";
}

// A verdict is read only once the status is FAITE, where anything but OK and ILLISIBLE means "à
// vérifier". A status that is neither finished nor under way leaves the judgement to the owner.
const char* opinion_text(const FolderFileRow& f) {
  if (f.ai_status == "FAITE")
    return f.ai_verdict == "OK" ? "semble bon" : f.ai_verdict == "ILLISIBLE" ? "peu lisible" : "à vérifier";
  if (f.ai_status == "A_FAIRE" || f.ai_status == "EN_COURS") return "avis en préparation";
  return "à vérifier par vous";
}

// Day and time in the organisation's zone, "21/12/2026 à 10:15".
std::string when(TimePoint t, const std::string& zone) {
  const auto date = calendar_date_in(t, zone);
  const auto local = date::make_zoned(effective_time_zone(zone), t);
  // The date arrives as year-month-day and is turned round by position: "2026-12-21" becomes
  // "21/12/2026".
  return date.substr(8, 2) + "/" + date.substr(5, 2) + "/" + date.substr(0, 4) + " à " +
         date::format("%H:%M", local.get_local_time());
}

// Walks the same live pieces and live files as zip does. entry_of.at throws for a file zip has not
// named, so the conditions of the two loops have to change together.
std::string summary(const FolderRow& f, const std::string& client_name, const std::string& zone,
                    const std::map<std::string, std::string>& entry_of) {
  std::string text = "Dossier : " + f.title + "\n";
  if (!client_name.empty()) text += "Client : " + client_name + "\n";
  // The first ten characters are the day alone: "21/12/2026 à 10:15" becomes "21/12/2026".
  text += "Ouvert le " + when(f.opened_at, zone).substr(0, 10) + "\n";
  text += std::string("État : ") + folder_state_text(f.state()) + "\n";
  int n = 0;
  for (const auto& p : f.pieces) {
    if (!p.live()) continue;
    // This number counts live pieces, whereas entry names begin with the piece's stored position,
    // so the two may differ once a piece has been removed.
    text += "\n" + std::to_string(++n) + ". " + p.label + " — " + piece_status_text(p.status) + "\n";
    if (!p.instructions.empty()) text += "   Consigne : " + p.instructions + "\n";
    if (p.status == "A_REFAIRE" && p.redo_reason) text += "   À refaire : " + *p.redo_reason + "\n";
    for (const auto& file : p.files) {
      if (!file.live()) continue;
      text += "   " + entry_of.at(file.id) + " : " + source_text(file.source) + ", le " + when(file.received_at, zone);
      if (file.source != "SIGNATURE") text += std::string(", avis : ") + opinion_text(file);
      text += "\n";
    }
  }
  return text;
}
}  // namespace

// Works in three steps: one read transaction gathers names, digests and the summary's text, libzip
// writes the temporary file, and its bytes are read back. A folder with no live file is refused
// before anything is written.
Folders::Archive Folders::zip(const std::string& organization_id, const std::string& folder_id) {
  std::vector<Entry> entries;
  std::string text, title;
  std::time_t summary_time = 0;
  s_.store.read([&](Db& db) {
    const auto f = load_folder(db, organization_id, folder_id);
    std::map<std::string, std::string> entry_of;
    for (const auto& p : f.pieces) {
      if (!p.live()) continue;
      for (const auto& file : p.files) {
        if (!file.live()) continue;
        const auto type = file_type_of_media(file.mime);
        // A JPEG numbered 1 in the piece at position 2 is named "02-", the label's stem, then
        // "-1.jpg". A media type that is not recognised gets "bin".
        Entry e{two_digits(p.position) + "-" + piece_file_stem(p.label) + "-" + std::to_string(file.seq) + "." +
                    (type ? extension_of(*type) : "bin"),
                file.sha256, false, std::time_t(to_millis(file.received_at) / 1000)};
        entry_of[file.id] = e.name;
        entries.push_back(std::move(e));
      }
    }
    if (entries.empty()) throw conflict("AUCUN_FICHIER");
    const json client = find_client(db, organization_id, f.client_id);
    // An anonymised client's name is left out, and summary then drops the whole "Client" line.
    const bool anonymized = client.is_object() && !client.value("anonymizedAt", json()).is_null();
    text = summary(f, anonymized ? "" : text_of(client, "name"), organization_time_zone(db, organization_id), entry_of);
    title = f.title;
    // Dated by the opening or the latest file received, whichever is later; using the clock would
    // make two archives of an unchanged folder differ.
    summary_time = std::time_t(to_millis(f.opened_at) / 1000);
    for (const auto& e : entries) summary_time = std::max(summary_time, e.mtime);
  });

  const auto dir = std::filesystem::path(s_.options.data_dir) / "tmp";
  std::filesystem::create_directories(dir);
  const auto path = (dir / ("archive-" + new_id() + ".zip")).string();
  int error = 0;
  // ZIP_EXCL refuses a path that already exists, and the fresh id in the name keeps two archives
  // made at once from sharing a file.
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
  if (!archive) throw std::runtime_error("cannot start an archive");
  auto add = [&](const std::string& name, zip_source_t* source, bool compress, std::time_t mtime) {
    if (!source) throw std::runtime_error("cannot read a kept file");
    const auto index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // The archive owns a source only once zip_file_add has succeeded; until then it has to be
      // freed here.
      zip_source_free(source);
      throw std::runtime_error("cannot add to the archive");
    }
    // Photos and PDFs are already compressed: stored as they are, they cost no time.
    zip_set_file_compression(archive, zip_uint64_t(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    zip_file_set_mtime(archive, zip_uint64_t(index), mtime, 0);
  };
  try {
    for (const auto& e : entries)
      add(e.name, zip_source_file(archive, files_->path_of(e.sha256).c_str(), 0, -1), e.compress, e.mtime);
    // libzip does not copy this buffer and reads it only in zip_close, so `text` must stay alive
    // and unchanged until then.
    add("recapitulatif.txt", zip_source_buffer(archive, text.data(), text.size(), 0), true, summary_time);
  } catch (...) {
    // Nothing has been written to disk yet, as libzip writes on closing, so discarding the archive
    // leaves no temporary file behind.
    zip_discard(archive);
    throw;
  }
  // A failed zip_close leaves the archive open, so it still has to be discarded.
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    std::filesystem::remove(path);
    throw std::runtime_error("cannot write the archive");
  }
  // The archive is built on disk from the kept files, then answered whole and removed.
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  in.close();
  std::filesystem::remove(path);
  // An archive with at least one entry has bytes, so none here means that the file could not be
  // read back.
  if (bytes.empty()) throw std::runtime_error("cannot read the archive");
  return {std::move(bytes), folder_archive_name(title)};
}

}  // namespace pelmar
