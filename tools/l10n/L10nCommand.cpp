/*
 * Dispatches the first argument to one of three commands that print, look up or check text tables,
 * and turns their failures into an exit status. The list and get commands share one loader, which
 * reads a locale file or starts from an empty table and then loads it; get goes on through a
 * LocalizationManager. The check command reads its file directly and leaves the comparison to
 * CheckLocale. Commands report failures by throwing, and RunL10n alone catches these exceptions,
 * so results go to out and its error messages to err.
 */
#include "tools/l10n/L10nCommand.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "localization/LocaleFile.h"
#include "localization/LocalizationManager.h"
#include "platform/core/CommandLine.h"
#include "tools/l10n/LocaleCheck.h"

namespace {

constexpr const char* kUsage =
    "Usage: bazaar-l10n COMMAND [options] [arguments]\n"
    "\n"
    "Lists, looks up and checks the game's text tables.\n"
    "\n"
    "Commands:\n"
    "  list [--locale-file FILE]                 every entry of the table as one JSON object per line\n"
    "  get KEY [ARG...] [--new-seller] [--locale-file FILE]\n"
    "                                            the text of KEY (without ARG: its default arguments)\n"
    "  check FILE [--partial]                    checks a locale file against the default texts\n"
    "\n"
    "Without --locale-file the built-in default table is used. \"bazaar-l10n COMMAND --help\" describes a\n"
    "command. Put \"--\" before arguments that start with '-'.\n";

// A failure of a locale file (exit status 1).
struct FileFailure {
  // Begins with the file's path, so the handler in RunL10n adds just the program name. The type
  // does not derive from std::exception, so a handler for that type would not catch it.
  std::string message;
};

// The result includes the surrounding quotes, so callers add none. Quotes, backslashes and control
// characters inside the text are escaped, which also keeps an entry with a line break on one
// output line.
std::string JsonText(const std::string& text) {
  return nlohmann::json(text).dump();
}

// Reads FILE (reporting its findings on err) or, without one, takes the empty table; then loads it.
LocalizationData LoadTable(const std::optional<std::string>& file, std::ostream& err) {
  LocalizationData table;
  if (file) {
    LocaleFile::ReadResult result = LocaleFile::ReadFile(*file);
    // Only a failed read stops the command. Findings in a file that could be read are printed as
    // file:line: message, and its table is still used.
    if (!result.ok) throw FileFailure{*file + ": " + result.error};
    for (const LocaleFile::Finding& finding : result.findings) {
      err << *file << ":" << finding.line << ": " << finding.message << "\n";
    }
    table = std::move(result.data);
  }
  // Must follow the assignment above, which replaces the whole table and with it anything loaded
  // earlier.
  table.Load();
  return table;
}

int List(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  engine::CommandLine cl("bazaar-l10n list",
                         "Prints every entry of the table as one JSON object per line, in table order.");
  cl.Option("locale-file", "FILE", "the locale file to load (default: the built-in table)");
  cl.Parse(args);
  if (cl.helpRequested()) {
    out << cl.Help();
    return 0;
  }
  LocalizationData table = LoadTable(cl.Get("locale-file"), err);
  for (const LocalizationData::Scope& scope : table.scopes()) {
    for (const TranslationEntry& entry : *scope.entries) {
      // The line is put together by hand, with single strings passing through JsonText. This fixes
      // the field order key, text, args, whereas a default nlohmann::json object would sort its
      // fields by name. The printed key joins scope and entry key with a dot, the form that get
      // accepts.
      out << "{\"key\": " << JsonText(std::string(scope.name) + "." + entry.Key)
          << ", \"text\": " << JsonText(entry.Value) << ", \"args\": [";
      for (std::size_t i = 0; i < entry.defaultArgs.size(); ++i) {
        out << (i > 0 ? ", " : "") << JsonText(entry.defaultArgs[i]);
      }
      out << "]}\n";
    }
  }
  return 0;
}

int Get(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  engine::CommandLine cl("bazaar-l10n get",
                         "Prints the text of KEY with the arguments ARG... in its placeholders.");
  // The upper limit is the largest std::size_t, so the number of ARG values is in effect
  // unlimited; the lower limit of 1 lets the code below use front().
  cl.Flag("new-seller", "look the key up in the new-seller form (storyTeller.x -> newSellerStoryTeller.x)")
      .Option("locale-file", "FILE", "the locale file to load (default: the built-in table)")
      .Positionals("KEY [ARG...]", 1, static_cast<std::size_t>(-1));
  cl.Parse(args);
  if (cl.helpRequested()) {
    out << cl.Help();
    return 0;
  }
  LocalizationManager manager;
  // Messages of the manager go to err, so that out carries nothing but the text.
  manager.log = [&err](const std::string& line) { err << line << "\n"; };
  // A file's table takes the place of the default locale here and is not laid over the built-in
  // one. It is set before LoadLocalizedText, as is the log function.
  manager.defaultLocale = std::make_shared<const LocalizationData>(LoadTable(cl.Get("locale-file"), err));
  manager.LoadLocalizedText();
  const std::vector<std::string>& positionals = cl.positionals();
  const std::string& key = positionals.front();
  const bool newSeller = cl.Has("new-seller");
  const std::string text =
      positionals.size() == 1
          ? manager.Get(key, newSeller)
          : manager.Get(key, newSeller, std::vector<std::string>(positionals.begin() + 1, positionals.end()));
  out << text << "\n";
  // The game's text for a missing key is printed as the game shows it, but a script must see the miss.
  const std::string looked = newSeller ? LocalizationManager::NewSellerKey(key) : key;
  // A miss is recognized by its text: the result is compared with the missing-key text of the key
  // really looked up, which for --new-seller is the converted one. The text has already gone to
  // out, so a miss gives both that output and status 1.
  if (text == LocalizationManager::MissingText(looked)) {
    err << "bazaar-l10n: no text for key '" << looked << "'\n";
    return 1;
  }
  return 0;
}

// Takes no err stream because the findings are this command's result and belong on out. Problems
// lead to status 1; notes are printed but leave it at 0.
int Check(const std::vector<std::string>& args, std::ostream& out) {
  engine::CommandLine cl(
      "bazaar-l10n check",
      "Checks a locale file: keys without a default entry, default keys it lacks, repeated keys,\n"
      "unknown fields and texts whose placeholders differ from the default's. Exits with 1 when it\n"
      "finds a problem.");
  cl.Flag("partial",
          "accept default keys the file lacks (they show the default text); list them as untranslated")
      .Positionals("FILE", 1, 1);
  cl.Parse(args);
  if (cl.helpRequested()) {
    out << cl.Help();
    return 0;
  }
  const std::string& file = cl.positionals().front();
  LocaleFile::ReadResult result = LocaleFile::ReadFile(file);
  // A file that cannot be read ends here. Smaller findings stay in result, and CheckLocale turns
  // them into problems.
  if (!result.ok) throw FileFailure{file + ": " + result.error};
  LocaleCheckReport report = CheckLocale(result, cl.Has("partial"));
  auto print = [&](const LocaleCheckReport::Line& line) {
    out << file;
    if (line.line > 0) out << ":" << line.line;
    out << ": " << line.text << "\n";
  };
  for (const LocaleCheckReport::Line& line : report.problems)
    print(line);
  for (const LocaleCheckReport::Line& line : report.notes)
    print(line);
  if (!report.problems.empty()) {
    out << file << ": " << report.problems.size() << (report.problems.size() == 1 ? " problem" : " problems")
        << "\n";
    return 1;
  }
  out << file << ": ok\n";
  return 0;
}

}  // namespace

// Maps outcomes to statuses in one place: CommandLineError from a command's parser becomes 2,
// FileFailure becomes 1, and otherwise the command's own return value is passed on.
int RunL10n(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << "bazaar-l10n: expected a command: list, get or check (see --help)\n";
    return 2;
  }
  const std::string& command = args.front();
  // Drops the command's name, so each command's parser sees its own arguments alone and answers
  // its own --help.
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  try {
    if (command == "--help" || command == "-h" || command == "help") {
      out << kUsage;
      return 0;
    }
    if (command == "list") return List(rest, out, err);
    if (command == "get") return Get(rest, out, err);
    if (command == "check") return Check(rest, out);
    err << "bazaar-l10n: unknown command '" << command << "'; expected list, get or check (see --help)\n";
    return 2;
  } catch (const engine::CommandLineError& error) {
    err << "bazaar-l10n " << command << ": " << error.what() << "\n";
    return 2;
  } catch (const FileFailure& failure) {
    err << "bazaar-l10n: " << failure.message << "\n";
    return 1;
  }
}
