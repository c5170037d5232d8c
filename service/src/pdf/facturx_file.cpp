/*
 * Opens a PDF held in memory, looks up one attached file by its name and returns its decoded
 * bytes; a missing attachment, one over the limit and a qpdf exception all end as nullopt.
 */
#include "pdf/facturx_file.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>

namespace pelmar::pdf {

std::optional<std::string> facturx_xml(std::string_view pdf, std::size_t max_bytes) {
  try {
    QPDF q;
    q.setSuppressWarnings(true);
    // qpdf reads the caller's buffer in place, so `pdf` must stay valid as long as `q` is in use.
    q.processMemoryFile("received.pdf", pdf.data(), pdf.size());
    QPDFEmbeddedFileDocumentHelper files(q);
    auto attached = files.getEmbeddedFile(kFacturxFileName);
    if (!attached) return std::nullopt;
    auto stream = attached->getEmbeddedFileStream();
    if (!stream.isStream()) return std::nullopt;
    // The declared length bounds the work before the stream is decoded.
    auto length = stream.getDict().getKey("/Length");
    if (length.isInteger() && length.getIntValue() > static_cast<long long>(max_bytes)) return std::nullopt;
    auto data = stream.getStreamData(qpdf_dl_generalized);
    // /Length counts the stored bytes: a compressed stream under the limit can still decode to
    // more.
    if (data->getSize() > max_bytes) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace pelmar::pdf
