// pendro-driver: the command dispatcher over standard input and output, for data-driven tests.
//
//   pendro-driver --db PATH --zone ZONE --now EPOCH [--exe PATH]
//
// One JSON object per input line, one JSON line per request, in order:
//   {"cmd": NAME, "args": {...}}  ->  {"ok": RESULT} or {"err": REJECTION}
//   {"now": EPOCH}                ->  {"ok": null}, the clock now reads EPOCH
//   {"inspect": true}             ->  {"ok": what the platform was asked since the last inspect}
// --exe makes the program believe it runs from PATH (where the companion program is looked for).
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <iostream>
#include <string>

#include "bridge/argument_text.h"
#include "bridge/bridge_error.h"
#include "bridge/command.h"
#include "bridge/dispatcher.h"
#include "bridge/wire_text.h"
#include "platform/fake/fake_platform.h"
#include "time/zone.h"

namespace {

int usage() {
  std::cerr << "usage: pendro-driver --db PATH --zone ZONE --now EPOCH [--exe PATH]\n";
  return 2;
}

std::string err_line(const std::string& text) { return "{\"err\":" + pendro::wire_string(text) + "}"; }

// The request of one line, or the plain-text rejection it gets. A member given twice inside the
// arguments is refused in the name of the argument and of the command.
nlohmann::json read_request(const std::string& line) {
  pendro::ArgumentText text = pendro::read_argument_text(line);
  const auto& path = text.duplicate;
  if (path.empty()) return std::move(text.value);
  const nlohmann::json& cmd = text.value.is_object() ? text.value.value("cmd", nlohmann::json()) : nlohmann::json();
  if (path.size() >= 2 && path.front() == "args" && cmd.is_string()) {
    throw pendro::duplicate_member_error(cmd.get<std::string>(), {path.begin() + 1, path.end()});
  }
  throw pendro::ArgumentError("requête illisible : `" + pendro::quoted_excerpt(path.back()) + "` est donné deux fois");
}

}  // namespace

int main(int argc, char** argv) {
  std::string db, zone_name, exe;
  std::int64_t start = 0;
  bool has_now = false;
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    if (i + 1 >= argc) return usage();
    std::string value = argv[++i];
    if (flag == "--db") {
      db = value;
    } else if (flag == "--zone") {
      zone_name = value;
    } else if (flag == "--now") {
      start = std::strtoll(value.c_str(), nullptr, 10);
      has_now = true;
    } else if (flag == "--exe") {
      exe = value;
    } else {
      return usage();
    }
  }
  if (db.empty() || zone_name.empty() || !has_now) return usage();

  std::unique_ptr<pendro::LocalZone> zone;
  try {
    zone = pendro::named_zone(zone_name);
  } catch (const std::exception& e) {
    std::cerr << "pendro-driver: " << e.what() << "\n";
    return 2;
  }

  std::atomic<std::int64_t> now{start};
  pendro::FakePlatform platform;
  if (!exe.empty()) platform.set_exe_path(std::filesystem::path(exe));
  pendro::Dispatcher dispatcher(platform, *zone, {.db_path = db, .clock = [&now] { return now.load(); }});

  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    nlohmann::json request;
    try {
      request = read_request(line);
    } catch (const pendro::ArgumentError& e) {
      std::cout << err_line(e.text()) << std::endl;
      continue;
    }
    if (!request.is_object()) {
      std::cout << err_line("requête illisible : un objet JSON est attendu") << std::endl;
    } else if (request.contains("cmd")) {
      std::string name = request["cmd"].is_string() ? request["cmd"].get<std::string>() : "";
      nlohmann::json args = request.contains("args") ? request["args"] : nlohmann::json::object();
      std::promise<pendro::Answer> answered;
      bool known = dispatcher.invoke(name, std::move(args), [&answered](pendro::Answer answer) {
        answered.set_value(std::move(answer));
      });
      if (!known) {
        std::cout << err_line("commande inconnue : " + pendro::quoted_excerpt(name)) << std::endl;
        continue;
      }
      pendro::Answer answer = answered.get_future().get();
      std::cout << (answer.ok ? "{\"ok\":" : "{\"err\":") << answer.json << "}" << std::endl;
    } else if (request.contains("now")) {
      auto epoch = pendro::json_int64(request["now"]);
      if (!epoch) {
        std::cout << err_line("now : un entier est attendu") << std::endl;
        continue;
      }
      now = *epoch;
      std::cout << "{\"ok\":null}" << std::endl;
    } else if (request.contains("inspect")) {
      nlohmann::ordered_json out = nlohmann::ordered_json::object();
      out["ok"] = platform.inspect();
      std::cout << pendro::wire_text(out) << std::endl;
    } else {
      std::cout << err_line("requête illisible : cmd, now ou inspect est attendu") << std::endl;
    }
  }
  dispatcher.wait_all();
  return 0;
}
