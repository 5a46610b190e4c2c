#pragma once
// Stands in for the interface's dialog router in scenes built without the interface (the market, the
// camera, the story overlay): remembers every request in order, and keeps the two flags the router
// keeps ("a dialog is open", "the story teller is open") for the test to set.

#include <string>
#include <vector>

#include "economy/PseudoCash.h"
#include "state/DialogRequests.h"

class DialogRequestLog final : public DialogRequests {
 public:
  struct IdleOffer {
    double seconds;
    PseudoCash amount;
  };
  std::vector<std::string> requests;  // "workshop 3", "supplier", "market managers 1", ...
  std::vector<IdleOffer> idleOffers;  // every ShowIdleCash, in order

  void ShowInventory() override { requests.push_back("inventory"); }
  void ShowSellerInfo(int slot) override { requests.push_back("workshop " + std::to_string(slot)); }
  void ShowSupplierInfo() override { requests.push_back("supplier"); }
  void ShowMarketManagerModal(int slot) override {
    requests.push_back("market managers " + std::to_string(slot));
  }
  void CloseMarketManagerModal() override { requests.push_back("close market managers"); }
  void ShowPierManagerModal() override { requests.push_back("pier managers"); }
  void ClosePierManagerModal() override { requests.push_back("close pier managers"); }
  void ShowFeedbackModal() override { requests.push_back("feedback"); }
  bool ShowBottleneckWorkshopsHintModal() override {
    requests.push_back("bottleneck hint");
    return !isModalOpen;
  }
  void ShowVariantChangedNotice() override { requests.push_back("variant notice"); }
  void CloseAllModals(const engine::GameObject* /*keep*/) override { requests.push_back("close all"); }
  bool ShowIdleCash(double awaySeconds, const PseudoCash& amount) override {
    requests.push_back("idle cash");
    idleOffers.push_back({awaySeconds, amount});
    return true;
  }
};
