/*
 * Builds UpdateFailure values and flattens them into the JSON object the page reads. A plain
 * failure carries a code, a French message and an optional detail. A refusal takes its code and
 * text from the InstallRefusal and keeps that refusal for the extra fields.
 */
#include "services/update_failure.h"

#include <utility>

namespace pendro {

UpdateFailure update_failure(std::string code, std::string message, std::string detail) {
  // The refusal, host, install folder and place start empty.
  return UpdateFailure{std::move(code), std::move(message), std::move(detail), std::nullopt, {}, {}, {}};
}

UpdateFailure update_refusal(const InstallRefusal& refusal) {
  return UpdateFailure{install_refusal_code(refusal), install_refusal_text(refusal), {}, refusal, {}, {}, {}};
}

nlohmann::json update_failure_json(const UpdateFailure& failure) {
  nlohmann::json json = {{"code", failure.code}, {"message", failure.message}};
  if (failure.refusal) {
    json["folder"] = failure.refusal->folder;
    // Only these two refusal kinds add fields; any other kind gives just code, message and folder.
    if (failure.refusal->kind == InstallRefusal::Kind::not_pendros_alone) {
      json["found"] = foreign_kind_name(failure.refusal->foreign.kind);
      json["path"] = failure.refusal->foreign.path;
      json["movable"] = install_refusal_movable(*failure.refusal);
      json["count"] = failure.refusal->foreign_count;
    }
    if (failure.refusal->kind == InstallRefusal::Kind::in_staging) {
      json["copy"] = failure.refusal->copy;
      json["place"] = failure.refusal->place;
    }
  } else if (!failure.detail.empty()) {
    json["detail"] = failure.detail;
  }
  // These three fields are added whenever set, with or without a refusal.
  if (!failure.host.empty()) json["host"] = failure.host;
  if (!failure.install_folder.empty()) json["install_folder"] = failure.install_folder;
  if (!failure.place.empty()) json["place"] = failure.place;
  return json;
}

}  // namespace pendro
