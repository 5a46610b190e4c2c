#pragma once
// A small command-line parser shared by every executable: long options ("--frames 10" or
// "--frames=10"), flags, positional arguments, generated help, and clear errors.

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CommandLineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CommandLine {
 public:
  CommandLine(std::string program, std::string summary);

  // A flag without a value ("--headless").
  CommandLine& Flag(std::string name, std::string help);
  // An option with a value ("--frames N"); `repeatable` keeps every occurrence.
  CommandLine& Option(std::string name, std::string valueName, std::string help, bool repeatable = false);
  // Allows positional arguments, described in the usage line as `usage`.
  CommandLine& Positionals(std::string usage, std::size_t min, std::size_t max);

  // Parses argv[first ...]; throws CommandLineError for an unknown option, a missing value,
  // or a wrong number of positional arguments. "--help" sets helpRequested() instead.
  void Parse(int argc, const char* const* argv, int first = 1);
  void Parse(const std::vector<std::string>& args);

  bool helpRequested() const { return _help; }
  bool Has(std::string_view name) const;
  std::optional<std::string> Get(std::string_view name) const;
  std::vector<std::string> GetAll(std::string_view name) const;
  // An integer value in [min, max]; throws CommandLineError naming the option otherwise.
  std::optional<long long> GetInt(std::string_view name, long long min, long long max) const;
  const std::vector<std::string>& positionals() const { return _positionals; }

  std::string Help() const;

  // Parses a whole decimal integer in [min, max] or throws CommandLineError mentioning `what`.
  static long long ParseInt(std::string_view text, long long min, long long max, std::string_view what);

 private:
  struct Spec {
    std::string name;
    std::string valueName;  // empty for a flag
    std::string help;
    bool repeatable = false;
  };
  const Spec* FindSpec(std::string_view name) const;

  std::string _program;
  std::string _summary;
  std::vector<Spec> _specs;
  std::string _positionalUsage;
  std::size_t _minPositionals = 0;
  std::size_t _maxPositionals = 0;
  std::map<std::string, std::vector<std::string>, std::less<>> _values;
  std::vector<std::string> _positionals;
  bool _help = false;
};

// Flushes standard output. When anything written to it was lost (a full disk, /dev/full, a closed
// pipe), says so on standard error and returns 1; otherwise returns `status`. Every tool ends with it,
// so output that never arrived is not reported as success.
int FinishStandardOutput(const char* program, int status);

}  // namespace engine
