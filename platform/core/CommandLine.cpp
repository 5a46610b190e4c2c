/*
 * Checks an argument list against declared options, stores what it finds, and builds the help text
 * from the same declarations. Flag, Option and Positionals have to be called before Parse, which
 * looks names up in _specs and tests the positional limits at its end. The getters then read the
 * map that Parse filled. Bad input leaves as a CommandLineError. A separate function flushes
 * standard output and turns lost output into a failing exit status.
 */
#include "platform/core/CommandLine.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>

namespace engine {

CommandLine::CommandLine(std::string program, std::string summary)
    : _program(std::move(program)), _summary(std::move(summary)) {}

CommandLine& CommandLine::Flag(std::string name, std::string help) {
  // The empty value name marks this as a flag; Parse and Help both test for it.
  _specs.push_back(Spec{std::move(name), "", std::move(help), false});
  return *this;
}

CommandLine& CommandLine::Option(std::string name, std::string valueName, std::string help, bool repeatable) {
  _specs.push_back(Spec{std::move(name), std::move(valueName), std::move(help), repeatable});
  return *this;
}

CommandLine& CommandLine::Positionals(std::string usage, std::size_t min, std::size_t max) {
  _positionalUsage = std::move(usage);
  _minPositionals = min;
  _maxPositionals = max;
  return *this;
}

// The first declaration wins if a name was declared twice. The pointer goes into _specs, so a
// later declaration may invalidate it.
const CommandLine::Spec* CommandLine::FindSpec(std::string_view name) const {
  for (const Spec& s : _specs)
    if (s.name == name) return &s;
  return nullptr;
}

void CommandLine::Parse(int argc, const char* const* argv, int first) {
  std::vector<std::string> args;
  for (int i = first; i < argc; ++i)
    args.emplace_back(argv[i]);
  Parse(args);
}

// Results add up over calls, because nothing is cleared at the start.
void CommandLine::Parse(const std::vector<std::string>& args) {
  bool onlyPositionals = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Three characters is the shortest long option ("--x"), so "-", "--" and "-x" all land in this
    // branch.
    if (onlyPositionals || arg.size() < 3 || arg.rfind("--", 0) != 0) {
      if (!onlyPositionals && arg == "--") {
        onlyPositionals = true;
        continue;
      }
      // A lone "-" counts as positional, but "-5" is rejected unless it comes after "--".
      if (!onlyPositionals && arg.size() > 1 && arg[0] == '-' && arg != "-")
        throw CommandLineError("unknown option '" + arg + "' (see --help)");
      _positionals.push_back(arg);
      continue;
    }
    std::string name = arg.substr(2);
    std::optional<std::string> inlineValue;
    // Only the first '=' splits: "--a=b=c" gives name "a" and value "b=c", and "--a=" gives an
    // empty value that still counts as given.
    if (const auto eq = name.find('='); eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    // Parsing goes on after this, so an unknown option later in the list still throws.
    if (name == "help") {
      _help = true;
      continue;
    }
    const Spec* spec = FindSpec(name);
    if (!spec) throw CommandLineError("unknown option '--" + name + "' (see --help)");
    if (spec->valueName.empty()) {
      if (inlineValue) throw CommandLineError("option '--" + name + "' takes no value");
      // The empty string makes Has find the flag; a flag may be repeated freely.
      _values[name].push_back("");
      continue;
    }
    std::string value;
    if (inlineValue) {
      value = *inlineValue;
    } else {
      if (i + 1 >= args.size())
        throw CommandLineError("option '--" + name + "' needs a value " + spec->valueName);
      // The next argument is taken whatever it looks like, so "--frames --help" makes "--help" the
      // value. Advancing i keeps it from being parsed again.
      value = args[++i];
    }
    auto& slot = _values[name];
    if (!spec->repeatable && !slot.empty())
      throw CommandLineError("option '--" + name + "' given more than once");
    slot.push_back(std::move(value));
  }
  // A request for help must work without the required positionals, so their count is not checked.
  if (_help) return;
  if (_positionals.size() < _minPositionals || _positionals.size() > _maxPositionals) {
    if (_maxPositionals == 0)
      throw CommandLineError("unexpected argument '" + _positionals.front() + "' (see --help)");
    throw CommandLineError("expected " + _positionalUsage + " (see --help)");
  }
}

bool CommandLine::Has(std::string_view name) const {
  return _values.find(name) != _values.end();
}

std::optional<std::string> CommandLine::Get(std::string_view name) const {
  auto it = _values.find(name);
  if (it == _values.end() || it->second.empty()) return std::nullopt;
  // For a repeatable option the last occurrence wins.
  return it->second.back();
}

std::vector<std::string> CommandLine::GetAll(std::string_view name) const {
  auto it = _values.find(name);
  return it == _values.end() ? std::vector<std::string>{} : it->second;
}

long long CommandLine::ParseInt(std::string_view text, long long min, long long max, std::string_view what) {
  long long v = 0;
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // from_chars stops at the first character that doesn't fit, so "12x" yields 12 with ptr short of
  // the end and is refused. Leading spaces, a plus sign and values too large for long long fail
  // here as well.
  if (text.empty() || ec != std::errc() || ptr != end)
    throw CommandLineError(std::string(what) + " must be a whole number, got '" + std::string(text) + "'");
  if (v < min || v > max)
    throw CommandLineError(std::string(what) + " must be between " + std::to_string(min) + " and " +
                           std::to_string(max) + ", got " + std::to_string(v));
  return v;
}

// Only an absent option gives nullopt; one given with an empty value throws from ParseInt.
std::optional<long long> CommandLine::GetInt(std::string_view name, long long min, long long max) const {
  auto v = Get(name);
  if (!v) return std::nullopt;
  return ParseInt(*v, min, max, "--" + std::string(name));
}

std::string CommandLine::Help() const {
  std::ostringstream out;
  out << "Usage: " << _program << " [options]";
  if (!_positionalUsage.empty()) out << " " << _positionalUsage;
  out << "\n\n" << _summary << "\n\nOptions:\n";
  // Widest left column over all options: "frames" with value "N" needs 6 + 1 + 1 = 8. The starting
  // value also leaves room for "help", which is not in _specs.
  std::size_t width = 6;
  for (const Spec& s : _specs)
    width = std::max(width, s.name.size() + (s.valueName.empty() ? 0 : s.valueName.size() + 1));
  auto line = [&](const std::string& left, const std::string& help) {
    // The padding count is unsigned, so left must not be longer than width; at least two spaces
    // always follow it.
    out << "  --" << left << std::string(width + 2 - left.size(), ' ') << help << "\n";
  };
  for (const Spec& s : _specs)
    line(s.valueName.empty() ? s.name : s.name + " " + s.valueName, s.help);
  line("help", "show this help and exit");
  return out.str();
}

int FinishStandardOutput(const char* program, int status) {
  // Cleared so that the message below can't name a cause left over from an earlier call.
  errno = 0;
  std::cout.flush();
  const bool streamFailed = !std::cout;
  const bool flushFailed = std::fflush(stdout) != 0;
  const int error = errno;
  // ferror also catches a write that failed before this flush.
  if (!streamFailed && !flushFailed && !std::ferror(stdout)) return status;
  std::fprintf(stderr, "%s: cannot write to standard output%s%s\n", program, error != 0 ? ": " : "",
               error != 0 ? std::strerror(error) : "");
  // A status that already signals failure is kept.
  return status == 0 ? 1 : status;
}

}  // namespace engine
