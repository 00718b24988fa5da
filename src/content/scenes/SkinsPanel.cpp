/*
 * Builds the paint shop's window and ties it to a SelectionManager, which holds the shop's state
 * and answers the buttons. Prices, materials and the bicycle on the stand go in; presses come back
 * through callbacks that play the click and then call the manager. The two dialogs sit on the
 * canvas beside the window, not inside it.
 */
#include "content/scenes/SkinsPanel.h"

#include "content/ui/Widgets.h"
#include "menu/MainMenu.h"
#include "menu/MenuStand.h"
#include "menu/SelectionManager.h"

namespace cranked {

using namespace ui;
using platform::Color;
using platform::GameObject;

void BuildSkinsPanel(const MenuContext& m, const std::vector<SkinDef>& skins,
                     const std::vector<std::shared_ptr<platform::Material>>& skinMaterials,
                     MenuStand& showStand) {
  const auto& click = m.click;
  GameObject& skinPanel = Window(m.canvas, "SelectionPanel", "SKINS");
  m.menu.SkinsPanel = &skinPanel;
  auto& shop = skinPanel.AddComponent<SelectionManager>();
  shop._character = skinMaterials;
  // Prices follow the order of skins while the materials are taken as they come, so both lists
  // must run in the same order: index 2 has to mean the same paint job in each.
  for (const SkinDef& skin : skins) shop.Price.push_back(skin.price);
  // Whichever bicycle the stand shows (already in the chosen skin) is the one the shop
  // paints.
  platform::Ref<SelectionManager> shopRef(shop);
  // Subscribed before Show() so the bicycle from that first call can reach the shop. The handlers
  // capture the Ref by value and test it, so an empty one skips the call.
  showStand.onShown.AddListener([shopRef](GameObject& bicycle) {
    if (shopRef) shopRef->_skin = &bicycle;
  });
  showStand.Show();
  // Read at this point, so the menu needs its MainMenuPanel set before the shop is built.
  shop.menuPanel = m.menu.MainMenuPanel;
  shop.SelectionPanel = &skinPanel;
  GameObject& shopBar = Node("ShopBar", &skinPanel.transform(), {1.0f, 0.5f}, {-420, -60}, {700, 520});
  AddPanel(shopBar, palette::kNavy);
  GameObject& shopCoins = Node("ShopCoins", &shopBar.transform(), {0.5f, 1.0f}, {0, -70}, {400, 80});
  AddImage(Node("Icon", &shopCoins.transform(), {0.0f, 0.5f}, {40, 0}, {56, 56}), palette::kGold,
           "icon:coin");
  shop.T_Coins = &Text(shopCoins, "T_Coins", "", 44, {0.5f, 0.5f}, {30, 0}, {300, 70}, palette::kGold, true);
  shop._PriceText =
      &Text(shopBar, "PriceText", "", 56, {0.5f, 1.0f}, {0, -190}, {500, 80}, Color::White(), true);
  Btn(
      shopBar, "PreCar", {0.5f, 1.0f}, {-260, -190}, {100, 100}, palette::kTeal, "<",
      [click, shopRef] {
        click();
        if (shopRef) shopRef->PreCar();
      },
      56);
  Btn(
      shopBar, "NextCar", {0.5f, 1.0f}, {260, -190}, {100, 100}, palette::kTeal, ">",
      [click, shopRef] {
        click();
        if (shopRef) shopRef->NextCar();
      },
      56);
  // BUY, SELECT and the SELECTED badge share one 360 by 100 spot, so no more than one should be
  // visible at a time; the shop is handed all three.
  platform::Button& buy = Btn(
      shopBar, "Buy", {0.5f, 0.0f}, {0, 190}, {360, 100}, palette::kGold, "BUY",
      [click, shopRef] {
        click();
        if (shopRef) shopRef->Buy();
      },
      40, "coin");
  buy.primary = true;
  shop.BuyBtn = &buy.gameObject();
  platform::Button& select = Btn(
      shopBar, "OnSelectPlayer", {0.5f, 0.0f}, {0, 190}, {360, 100}, palette::kOrange, "SELECT",
      [click, shopRef] {
        click();
        if (shopRef) shopRef->OnSelectPlayer();
      },
      40);
  select.primary = true;
  shop.selectbtn = &select.gameObject();
  GameObject& skinSelected = Node("SkinSelected", &shopBar.transform(), {0.5f, 0.0f}, {0, 190}, {360, 100});
  AddImage(skinSelected, palette::kTeal, "rounded");
  Text(skinSelected, "Text", "SELECTED", 40, {0.5f, 0.5f}, {0, 0}, {360, 100}, Color::White(), true);
  shop._selected = &skinSelected;
  Btn(
      shopBar, "SkinsBackBtn", {0.5f, 0.0f}, {0, 70}, {360, 90}, palette::kNavySolid, "BACK",
      [click, shopRef] {
        click();
        if (shopRef) shopRef->BackBtn(0);
      },
      34, "home")
      .cancel = true;
  GameObject& noShopCoins =
      Dialog(m.canvas, "NoCashSkin", "NOT ENOUGH COINS", "This paint job costs more than you have.");
  GameObject& bought =
      Dialog(m.canvas, "SkinUnlocked", "UNLOCKED", "The new paint job is yours. Select it to ride in style.");
  for (GameObject* d : {&noShopCoins, &bought}) {
    // Relies on each dialog having a child named Box, which becomes the parent of its OK button.
    GameObject& box = d->transform().Find("Box")->gameObject();
    CloseBtn(box, "Close" + d->name(), {0, 80}, {260, 90}, palette::kOrange, "OK", click, *d).primary = true;
  }
  shop.nocashD = &noShopCoins;
  shop.unlockedD = &bought;
}

}  // namespace cranked
