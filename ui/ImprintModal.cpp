/*
 * Looks up the version line afresh when the dialog is shown, so it follows a language changed
 * since the last showing.
 */
#include "ui/ImprintModal.h"

#include <string>

#include "economy/GlobalConstants.h"
#include "market/MarketText.h"
#include "platform/widgets/Text.h"

std::string ImprintModal::VersionLine() {
  return MarketText("bazaar.imprint.version",
                    {GlobalConstants::version, std::to_string(GlobalConstants::buildNumber)});
}

void ImprintModal::OnShown() {
  if (versionText) versionText->SetText(VersionLine());
}
