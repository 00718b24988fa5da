#include "content/scenes/GameplayScene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ads/RewardAdPanels.h"
#include "ads/RewardedAdManager.h"
#include "bicycle/MobileButtonHandler.h"
#include "content/loaders/AdsData.h"
#include "content/loaders/DataPaths.h"
#include "content/loaders/DataReader.h"
#include "content/loaders/ProfileData.h"
#include "content/loaders/TrackData.h"
#include "content/scenes/AdsBuilder.h"
#include "content/scenes/LoadingOverlay.h"
#include "content/scenes/Services.h"
#include "content/synth/SoundBank.h"
#include "content/templates/BicycleTemplates.h"
#include "content/templates/RiderTemplates.h"
#include "content/track/TrackBuilder.h"
#include "content/ui/UiBuilder.h"
#include "content/ui/Widgets.h"
#include "menu/LevelSelManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/TouchButton.h"
#include "platform/input/TouchLookArea.h"
#include "platform/math/Math.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraDirector.h"
#include "platform/render/Material.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Outline.h"
#include "platform/ui/ShowOnTouch.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteAnimator.h"
#include "platform/ui/Tween.h"
#include "player/CurrencyUi.h"
#include "player/PrefKeys.h"
#include "props/MeshBurst.h"
#include "race/BicycleCamera.h"
#include "race/BindingLabel.h"
#include "race/ComfortView.h"
#include "race/ControlsCard.h"
#include "race/FinishFlames.h"
#include "race/FocusPause.h"
#include "race/GameManager.h"
#include "race/GameUIManager.h"
#include "race/GhostRider.h"
#include "race/Loading.h"
#include "race/PadWatch.h"
#include "race/PerfectMouseLook.h"
#include "race/ReplayPlayer.h"
#include "race/RideRecorder.h"
#include "race/RideWatchdog.h"
#include "race/SectionPractice.h"
#include "race/StartCountdown.h"
#include "race/TPSCamSwitch.h"
#include "race/TimeManager.h"
#include "race/TimeTrialHud.h"

namespace cranked {

using namespace ui;
using platform::Color;
using platform::GameObject;
using platform::Label;
using platform::Transform;
using platform::Vector2;
using platform::Vector3;

namespace {

constexpr Vector2 kTopLeft{0, 1}, kTopCenter{0.5f, 1}, kTopRight{1, 1}, kCenter{0.5f, 0.5f};
constexpr Vector2 kBottomLeft{0, 0}, kBottomRight{1, 0}, kBottomCenter{0.5f, 0};
// The riding buttons' face: navy that reads on the pale track and the sky.
constexpr Color kTranslucent = palette::WithAlpha(palette::kNavy, 0.38f);

// The HUD's button captions are 42% of their button's height.
float Caption(float height) { return height * 0.42f; }

// A translucent round riding button that the bicycle finds by its name. While these buttons
// exist the bicycle reads them instead of the input axes, so each follows the player's
// bindings of its action and, for the four arrows, the axis (the stick as well) whose
// `direction` presses it.
MobileButtonHandler& RidingButton(Transform* parent, const std::string& name, const std::string& icon,
                                  Vector2 anchor, Vector2 pos, float diameter, int direction,
                                  platform::InputAction action, const char* axis = nullptr) {
  GameObject& g = Node(name, parent, anchor, pos, {diameter, diameter});
  AddImage(g, kTranslucent, "circle");
  auto& h = g.AddComponent<MobileButtonHandler>();
  h.direction = direction;
  h.shortcutButton = platform::InputBindings::ButtonName(action);
  if (axis) {
    h.shortcutAxis = axis;
    h.shortcutAxisSign = direction;
  }
  // A picture in the middle half; a word across most of the circle (set smaller if longer).
  const bool picture = icon.starts_with("icon:");
  GameObject& i =
      Node("Icon", &g.transform(), kCenter, {0, 0}, {diameter * (picture ? 0.5f : 0.84f), diameter * 0.5f});
  if (picture)
    AddImage(i, palette::WithAlpha(Color::White(), 0.85f), icon);
  else
    AddLabel(i, icon, diameter * 0.2f, palette::WithAlpha(Color::White(), 0.9f), true);
  return h;
}

// Keeps `label` naming the control bound to `action` on the device last used: `format`
// with "{}" for the key or pad button, `plain` when there is none.
void NameBinding(Label& label, platform::InputAction action, std::string format, std::string plain) {
  auto& name = label.gameObject().AddComponent<BindingLabel>();
  name.label = &label;
  name.action = action;
  name.format = std::move(format);
  name.plain = std::move(plain);
}

// The same for a button's caption.
void NameBinding(platform::Button& button, platform::InputAction action, std::string format,
                 std::string plain) {
  NameBinding(*button.transform().Find("Text")->gameObject().GetComponent<Label>(), action, std::move(format),
              std::move(plain));
}

// A source of the scene's own; loops are music and go to the music group, the rest to the
// effects group, so the settings' switches reach them as they reach the audio manager's.
platform::AudioSource& Sound(Transform* parent, const char* name, const char* clip, bool loop = false) {
  GameObject& g = GameObject::Create(name, parent);
  auto& s = g.AddComponent<platform::AudioSource>();
  s.SetClip(SoundBank::Shared().Clip(clip));
  s.SetLoop(loop);
  platform::AudioMixer& mixer = platform::AudioSystem::Of(g.world()).mixer();
  s.SetOutputAudioMixerGroup(loop ? &mixer.music() : &mixer.effects());
  return s;
}

MeshBurst& Burst(const std::string& name, Transform* parent, std::vector<Color> colors, bool loop) {
  GameObject& g = Hidden(GameObject::Create(name, parent));
  auto& b = g.AddComponent<MeshBurst>();
  b.colors = std::move(colors);
  b.loop = loop;
  return b;
}

// An end panel's rows, each centre this far below the box's top: the time trial's best line
// under the title, then the value rows (a grey caption left of the centre line, the value
// right of it), then the medal and REPLAY, the badge under the captions and the button
// under the values. The medal's and REPLAY's pills fill their row's height, so they sit
// kPillRowGap lower: as far below the text above as the text rows are apart.
constexpr float kBestLineY = -125.0f, kFirstRowY = -178.0f, kRowPitch = 62.0f, kPillRowGap = 18.0f;
float EndRowY(int row) { return kFirstRowY - kRowPitch * static_cast<float>(row); }

// The time trial's lines on an end panel: the previous best with the difference under the
// title, and on row `row` the medal won as a badge (hidden without one) beside REPLAY.
void BestMedalAndReplay(Transform* box, int row, platform::Ref<Label>& best, platform::Ref<GameObject>& medal,
                        platform::Ref<Label>& medalText, ReplayPlayer& replay) {
  best = &AddLabel(Node("TrialBest", box, kTopCenter, {0, kBestLineY}, {820, 44}), "", 30.0f, palette::kGrey,
                   true);
  constexpr Vector2 kItem{200, 60};
  constexpr float kOffCentre = 20.0f + kItem.x / 2;  // the columns' inner edges 20 from the centre line
  const float y = EndRowY(row) - kPillRowGap;
  GameObject& badge = Hidden(Node("Medal", box, kTopCenter, {-kOffCentre, y}, kItem));
  AddPanel(badge, palette::kGold, kItem.y / 2);
  medalText = &AddLabel(Stretch("Text", &badge.transform()), "", 30.0f, palette::kNavySolid, true);
  medal = &badge;
  Btn(
      box->gameObject(), "Replay", kTopCenter, {kOffCentre, y}, kItem, palette::kTeal, "REPLAY",
      [&replay] { replay.Open(); }, Caption(kItem.y));
}

bool Shown(const platform::Ref<GameObject>& g) { return g && g->ActiveSelf(); }

// The replay's camera (over every scene camera while it plays), its bar (steps, pause and
// play, speeds, the time, close) and the input overlay: the controls held, lit.
void BuildReplay(Transform* canvas, GameObject& camObject, ReplayPlayer& replay) {
  GameObject& cam = Hidden(GameObject::Create("ReplayCamera"));
  auto& view = cam.AddComponent<platform::VirtualCamera>();
  view.priority = 60;
  view.fieldOfView = 40.0f;
  replay.replayCamera = &cam;
  replay.director = camObject.GetComponent<platform::CameraDirector>();
  replay.hud = canvas;
  GameObject& overlay = Hidden(Stretch("ReplayOverlay", canvas));
  replay.overlay = &overlay;
  Transform* o = &overlay.transform();
  AddLabel(Node("ReplayTitle", o, kTopLeft, {190, -70}, {300, 80}), "REPLAY", 56.0f, palette::kGold, true)
      .gameObject()
      .AddComponent<platform::Outline>()
      .color = palette::kNavySolid;
  GameObject& bar = Node("ReplayBar", o, kBottomCenter, {0, 95}, {1600, 130});
  AddPanel(bar, palette::kNavy, 30.0f);
  Transform* b = &bar.transform();
  const auto label = [](platform::Button& button) {
    return button.transform().Find("Text")->gameObject().GetComponent<Label>();
  };
  Btn(
      b->gameObject(), "ReplayBack", kCenter, {-660, 0}, {160, 90}, palette::kGrey, "-5 s",
      [&replay] { replay.Step(-ReplayPlayer::kStep); }, Caption(90), "", platform::Key::LeftArrow);
  // Pause and play is where the focus starts: Enter or pad A on the bar's first button would
  // jump back 5 s.
  platform::Button& play = Btn(
      b->gameObject(), "ReplayPlay", kCenter, {-480, 0}, {180, 90}, palette::kOrange, "PAUSE",
      [&replay] { replay.TogglePause(); }, Caption(90), "", platform::Key::P);
  play.primary = true;
  replay.playText = label(play);
  Btn(
      b->gameObject(), "ReplayForward", kCenter, {-300, 0}, {160, 90}, palette::kGrey, "+5 s",
      [&replay] { replay.Step(ReplayPlayer::kStep); }, Caption(90), "", platform::Key::RightArrow);
  const std::tuple<const char*, const char*, float, platform::Key> speeds[] = {
      {"ReplaySlow", "0.25x", 0.25f, platform::Key::Alpha1},
      {"ReplayNormal", "1x", 1.0f, platform::Key::Alpha2},
      {"ReplayFast", "4x", 4.0f, platform::Key::Alpha3}};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& [name, text, speed, key] = speeds[i];
    replay.speedLabels[i] = label(Btn(
        b->gameObject(), name, kCenter, {-110.0f + 140.0f * static_cast<float>(i), 0}, {130, 90},
        palette::kTeal, text, [&replay, s = speed] { replay.SetSpeed(s); }, Caption(90), "", key));
  }
  replay.timeText =
      &AddLabel(Node("ReplayTime", b, kCenter, {445, 0}, {420, 90}), "", 36.0f, Color::White(), true);
  Btn(
      b->gameObject(), "ReplayClose", kCenter, {700, 0}, {170, 90}, palette::kRed, "CLOSE",
      [&replay] { replay.Close(); }, Caption(90), "", platform::Key::Escape);
  // The controls in the order of their bits: forward, backward, left, right, sprint, hop, wheelie.
  GameObject& inputs = Node("ReplayInputs", o, kBottomLeft, {400, 250}, {720, 100});
  AddPanel(inputs, palette::kNavy, 24.0f);
  Transform* in = &inputs.transform();
  const char* icons[] = {"icon:arrow_up", "icon:arrow_down", "icon:arrow_left", "icon:arrow_right"};
  for (std::size_t i = 0; i < 4; ++i)
    replay.controls[i] =
        &AddImage(Node(icons[i] + 5, in, {0, 0.5f}, {50.0f + 68.0f * static_cast<float>(i), 0}, {58, 58}),
                  Color::White(), icons[i]);
  const std::tuple<const char*, float, float> pills[] = {
      {"SPRINT", 375, 120}, {"HOP", 500, 100}, {"WHEELIE", 630, 140}};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& [text, x, w] = pills[i];
    GameObject& pill = Node(std::string("Held") + text, in, {0, 0.5f}, {x, 0}, {w, 58});
    replay.controls[4 + i] = &AddImage(pill, Color::White(), "rounded");
    AddLabel(Stretch("Text", &pill.transform()), text, 26.0f, palette::kNavySolid, true);
  }
}

// The on-screen "back to checkpoint" control: holds the named button the RideWatchdog
// reads (Backspace and the pad's Back button reach it without the button).
void CheckpointButton(Transform* panel) {
  GameObject& g = Node("BackToCheckpoint", panel, kTopRight, {-130, -180}, {220, 70});
  AddImage(g, kTranslucent, "rounded");
  g.AddComponent<platform::TouchButton>();
  AddLabel(Stretch("Text", &g.transform()), "CHECKPOINT", 28.0f, Color::White(), true);
}

// The controls card: a box of ten rows (what, how) with a close button. Its behaviour sits
// on `host` (always active) so that H can open it again.
ControlsCard& BuildControlsCard(Transform* canvas, GameObject& host) {
  GameObject& panel = Hidden(Node("ControlsCard", canvas, kCenter, {0, 10}, {1040, 760}));
  ModalCard(panel);
  auto& card = host.AddComponent<ControlsCard>();
  card.panel = &panel;
  Transform* box = &panel.transform();
  card.heading = &CardTitle(panel, "CONTROLS", -55.0f);
  card.heading->gameObject().SetName("Heading");
  constexpr int kRows = 10;
  for (int i = 0; i < kRows; ++i) {
    const float y = -125.0f - 52.0f * static_cast<float>(i);
    Label& what = AddLabel(Node("What" + std::to_string(i), box, kTopCenter, {-250, y}, {460, 50}), "", 32.0f,
                           palette::kPale);
    what.alignment = Label::Align::Right;
    Label& how = AddLabel(Node("How" + std::to_string(i), box, kTopCenter, {250, y}, {460, 50}), "", 32.0f,
                          Color::White(), true);
    how.alignment = Label::Align::Left;
    card.actions.emplace_back(&what);
    card.bindings.emplace_back(&how);
  }
  platform::Ref<ControlsCard> ref(card);
  platform::Button& close = Btn(
      box->gameObject(), "CloseControlsCard", kBottomCenter, {0, 65}, {380, 90}, palette::kTeal,
      "GOT IT  (H)",
      [ref] {
        if (ref) ref->Close();
      },
      Caption(90));
  NameBinding(close, platform::InputAction::ControlsCard, "GOT IT  ({})", "GOT IT");
  return card;
}

bool OncePerFrame(std::uint64_t& lastFrame) {
  const std::uint64_t now = platform::Time::frameCount();
  if (lastFrame == now) return false;
  lastFrame = now;
  return true;
}

// The gameplay camera, hidden until the race controller has placed the bicycle; returns
// the switch the race controller hands the bicycle to.
TPSCamSwitch& BuildGameplayCamera(GameObject& camObject, bool reducedMotion) {
  camObject.SetTag("MainCamera");
  camObject.transform().SetPosition({0.0f, 6.0f, -20.0f});
  auto& camera = camObject.AddComponent<platform::Camera>();
  camera.fieldOfView = 30.0f;
  camObject.AddComponent<platform::CameraDirector>();
  auto& look = camObject.AddComponent<PerfectMouseLook>();
  look.autoRotate = true;  // the chase camera swings back behind the bicycle once a drag stops
  auto& chase = camObject.AddComponent<BicycleCamera>();
  chase._ThisCam = &camera;
  ComfortView::Apply(chase);  // the comfort settings' framing and field of view
  // Reduced motion: no speed widening or landing dip, no intro fly-over, fewer confetti and
  // flames.
  chase.motionEffects = !reducedMotion;
  auto& camSwitch = camObject.AddComponent<TPSCamSwitch>();
  camSwitch.bicycleCamera = &chase;
  return camSwitch;
}

// The race controller's sources under `audio`: checkpoint, splash, finish, music, respawn.
void BuildRaceSounds(GameManager& gm, Transform* audio) {
  gm._CheckPoint = &Sound(audio, "_CheckPoint", "Checkpoint");
  gm._WaterSplash = &Sound(audio, "_WaterSplash", "Splash");
  gm.LevelCompleteSound = &Sound(audio, "LevelCompleteSound", "LevelComplete");
  auto& music = Sound(audio, "Gameplaymusic", "GamePlay", true);
  music.playOnAwake = true;
  music.SetVolume(0.5f);
  gm.Gameplaymusic = &music;
  gm.RespawnSound = &Sound(audio, "RespawnSound", "Respawn");
}

// The splash, the finish's confetti, win camera and flame jets.
void BuildFinishEffects(GameManager& gm, GameObject& camObject, bool reducedMotion) {
  gm._WaterSplashParticle =
      &Burst("WaterSplash", nullptr, {Color::Hex(0x7FD3FF), Color::Hex(0xD8F3FF)}, false).gameObject();
  // Confetti bursts in front of the view, wherever the camera is when the finish is crossed.
  MeshBurst& confetti = Burst("WinConfetti", &camObject.transform(),
                              {palette::kOrange, palette::kGold, palette::kTeal, palette::kRed}, false);
  confetti.transform().SetLocalPosition({0.0f, -1.5f, 8.0f});
  confetti.count = reducedMotion ? 20 : 60;
  confetti.bitSize = 0.08f;
  confetti.speed = 4.0f;
  confetti.spread = 0.8f;
  confetti.gravity = 3.0f;
  confetti.lifetime = 3.0f;
  gm.WinConfetti = &confetti.gameObject();
  // The win camera sits where the bicycle stopped and looks back at it from ahead and above.
  GameObject& winCam = Hidden(GameObject::Create("WinCam"));
  GameObject& winView = GameObject::Create("View", &winCam.transform());
  const Vector3 offset{3.5f, 2.2f, 6.5f};
  winView.transform().SetLocalPosition(offset);
  winView.transform().SetLocalRotation(platform::LookRotation(Vector3(0.0f, 0.9f, 0.0f) - offset));
  winView.AddComponent<platform::VirtualCamera>().priority = 30;
  gm.WinCam = &winCam;
  // Flame jets on both sides of the placed track's finish line, lit at the finish.
  GameObject& flames = Hidden(GameObject::Create("FinishFlames"));
  for (const char* side : {"FlamesLeft", "FlamesRight"}) {
    GameObject& jet = GameObject::Create(side, &flames.transform());
    MeshBurst& fire = jet.AddComponent<MeshBurst>();
    // Tongues that shine by themselves: a pale yellow core cooling through orange to red.
    fire.colors = {Color::Hex(0xFFF3B0), palette::kGold, palette::kOrange, Color::Hex(0xE5381F)};
    fire.colorByAge = true;
    fire.glow = 0.9f;
    fire.loop = true;
    fire.count = reducedMotion ? 12 : 40;
    fire.bitSize = 0.28f;
    fire.bitShape = {1.0f, 1.8f, 1.0f};
    fire.speed = 5.5f;
    fire.spread = 0.12f;
    fire.gravity = 1.5f;
    fire.lifetime = 0.8f;
  }
  gm.gameObject().AddComponent<FinishFlames>().flames = &flames;
}

// What the HUD's parts are built into and wired to.
struct Hud {
  GameObject& canvasObject;  // holds the HUD's behaviours
  Transform* canvas;
  GameUIManager& ui;
  GameManager& gm;
  ReplayPlayer& replay;
  Transform* audio;  // the race controller's sources
  // The pause control both pauses (pause button) and resumes (pause panel): one press toggles once,
  // whichever of the two buttons sees it first, and each acts only in its own state.
  std::shared_ptr<std::uint64_t> toggled = std::make_shared<std::uint64_t>(~std::uint64_t{0});
};

// Riding controls: a look area under everything, then the round buttons and the touch
// panel (get off, respawn, back to the checkpoint).
void BuildRidingControls(Hud& h) {
  GameUIManager& hud = h.ui;
  GameObject& lookArea = Stretch("LookArea", h.canvas);
  lookArea.AddComponent<platform::TouchLookArea>();
  GameObject& controls = Stretch("ControlButtons", h.canvas);
  hud.ControlButtons = &controls;
  Transform* ct = &controls.transform();
  using A = platform::InputAction;
  hud.controlButtons = {
      &RidingButton(ct, "Left", "icon:arrow_left", kBottomLeft, {130, 150}, 170, -1, A::SteerLeft,
                    "Horizontal"),
      &RidingButton(ct, "Right", "icon:arrow_right", kBottomLeft, {330, 150}, 170, 1, A::SteerRight,
                    "Horizontal"),
      &RidingButton(ct, "Forward", "icon:arrow_up", kBottomRight, {-130, 250}, 170, 1, A::Pedal, "Vertical"),
      &RidingButton(ct, "Backward", "icon:arrow_down", kBottomRight, {-130, 70}, 130, -1, A::Brake,
                    "Vertical"),
      &RidingButton(ct, "Sprint", "SPRINT", kBottomRight, {-320, 110}, 140, 1, A::Sprint),
      &RidingButton(ct, "BHop", "JUMP", kBottomRight, {-320, 280}, 140, 1, A::Hop),
      &RidingButton(ct, "Wheelie", "WHEELIE", kBottomLeft, {230, 330}, 120, 1, A::Wheelie),
  };
  // Sprint and wheelie hold or toggle as set.
  for (const platform::Ref<MobileButtonHandler>& button : hud.controlButtons) {
    const std::string& name = button->gameObject().name();
    if (name == "Sprint") button->toggle = platform::PreferenceStore::ReadInt(keys::kSprintToggle, 0) == 1;
    if (name == "Wheelie") button->toggle = platform::PreferenceStore::ReadInt(keys::kWheelieToggle, 0) == 1;
  }
  // A desktop player sees the track, not the buttons: they show once the screen is touched,
  // or from the start when the settings say so. Their keys work all the while.
  const bool alwaysShow = platform::PreferenceStore::ReadInt(keys::kAlwaysShowTouchButtons, 0) == 1;
  controls.AddComponent<platform::ShowOnTouch>().always = alwaysShow;
  GameObject& touchPanel = Stretch("Cf2ButtonsPanel", h.canvas);
  hud.Cf2ButtonsPanel = &touchPanel;
  touchPanel.AddComponent<platform::ShowOnTouch>().always = alwaysShow;
  GameObject& ret = Node("Return", &touchPanel.transform(), kBottomRight, {-500, 90}, {120, 120});
  AddImage(ret, kTranslucent, "circle");
  ret.AddComponent<platform::TouchButton>();
  AddLabel(Stretch("Text", &ret.transform()), "GET OFF", 24.0f, Color::White(), true);
  GameObject& glow =
      Hidden(Node("RespawnGlow", &touchPanel.transform(), kTopRight, {-370, -200}, {170, 170}));
  AddImage(glow, Color::Hex(0x4CFF7A, 0.45f), "circle");
  hud._respawnGlow = &glow;
  GameObject& res = Node("Respawn", &touchPanel.transform(), kTopRight, {-370, -200}, {130, 130});
  AddImage(res, Color::Hex(0x4CFF7A, 0.35f), "circle");
  res.AddComponent<platform::TouchButton>();
  hud._respawnButton = &res.AddComponent<platform::SpriteAnimator>();
  AddImage(Node("Icon", &res.transform(), kCenter, {0, 8}, {62, 62}), Color::White(), "icon:restart");
  AddLabel(Node("Text", &res.transform(), kBottomCenter, {0, -18}, {170, 34}), "RESPAWN", 24.0f,
           Color::White(), true);
  CheckpointButton(&touchPanel.transform());
}

// The top bar: coins left, the clock centre (with the stunt track's progress under it),
// respawns and the pause button right.
void BuildTopBar(Hud& h, TimeManager& clock) {
  GameUIManager& hud = h.ui;
  Transform* c = h.canvas;
  GameObject& coins = Node("Coins", c, kTopLeft, {190, -70}, {300, 84});
  AddPanel(coins, palette::kNavy, 42.0f);
  AddImage(Node("Icon", &coins.transform(), {0, 0.5f}, {45, 0}, {56, 56}), palette::kGold, "icon:coin");
  Label& coinText = AddLabel(Node("CoinsText", &coins.transform(), kCenter, {25, 0}, {200, 70}), "0", 40.0f,
                             Color::White(), true);
  coins.AddComponent<CurrencyUi>()._coinsText = &coinText;

  // The clock reads m:ss.t: a box for the minutes, a wider one for seconds and tenths.
  GameObject& timer = Node("Timer", c, kTopCenter, {0, -70}, {340, 90});
  GameObject& mm = Node("Minutes", &timer.transform(), {0, 0.5f}, {55, 0}, {110, 90});
  AddPanel(mm, palette::kNavy, 18.0f);
  clock.mmText = &AddLabel(Stretch("Text", &mm.transform()), "0", 54.0f, Color::White(), true);
  AddLabel(Node("Colon", &timer.transform(), kCenter, {-40, 4}, {40, 90}), ":", 54.0f, Color::White(), true);
  GameObject& ss = Node("Seconds", &timer.transform(), {1, 0.5f}, {-95, 0}, {190, 90});
  AddPanel(ss, palette::kNavy, 18.0f);
  clock.ssText = &AddLabel(Stretch("Text", &ss.transform()), "00.0", 54.0f, Color::White(), true);

  GameObject& progress = Hidden(Node("MegaModeProgress", c, kTopCenter, {0, -150}, {620, 40}));
  auto& slider = progress.AddComponent<platform::Slider>();
  slider.maxValue = 30.0f;
  slider.wholeNumbers = true;
  slider.interactable = false;
  hud._megaModeProgressSlider = &slider;
  hud._progressText = &AddLabel(Node("ProgressText", &progress.transform(), {1, 0.5f}, {70, 0}, {120, 40}),
                                "0%", 32.0f, Color::White(), true);

  GameObject& lives = Node("RespawnCounter", c, kTopRight, {-240, -70}, {160, 84});
  AddPanel(lives, palette::kNavy, 42.0f);
  AddImage(Node("Icon", &lives.transform(), {0, 0.5f}, {42, 0}, {48, 48}), palette::kRed, "icon:heart");
  Label& livesText = AddLabel(Node("RespawnChancesText", &lives.transform(), kCenter, {20, 0}, {90, 70}), "3",
                              44.0f, Color(0, 1, 0, 1), true);
  livesText.gameObject().AddComponent<platform::Tween>();
  hud.RespawnChancesText = &livesText;

  platform::Button& pause = Btn(
      c->gameObject(), "PauseBtn", kTopRight, {-80, -70}, {96, 96}, palette::kNavy, "",
      [&hud, toggled = h.toggled] {
        if (!Shown(hud.pausePanel) && OncePerFrame(*toggled)) hud.PauseBtn();
      },
      Caption(96));
  pause.focusable = false;  // the pause bindings (Escape, Start) have it; A and B ride meanwhile
  pause.shortcutButton = platform::InputBindings::ButtonName(platform::InputAction::Pause);
  AddImage(Node("Icon", &pause.transform(), kCenter, {0, 0}, {52, 52}), Color::White(), "icon:pause");
  c->gameObject().AddComponent<FocusPause>().pauseButton = &pause;
}

// The intro's skip button, the start countdown and the checkpoint notice.
void BuildStartAndCheckpoint(Hud& h) {
  GameUIManager& hud = h.ui;
  Transform* c = h.canvas;
  platform::Button& skip = Btn(
      c->gameObject(), "SkipIntro", kBottomCenter, {0, 110}, {380, 96}, palette::kOrange, "SKIP  (Enter)",
      [&gm = h.gm] { gm.SkipIntro(); }, Caption(96), "", platform::Key::Return);
  skip.focusable = false;  // Enter has it
  hud.SkipButton = &Hidden(skip.gameObject());
  // The countdown and the praise sit in the sky above the rider, below the top bar.
  GameObject& counter = Hidden(Node("StartCounter", c, kTopCenter, {0, -225}, {700, 200}));
  auto& countdown = counter.AddComponent<StartCountdown>();
  countdown.label = &AddLabel(counter, "3", 170.0f, palette::kGold, true);
  countdown.beep = &Sound(h.audio, "CountdownBeep", "CountdownBeep");
  countdown.goBeep = &Sound(h.audio, "CountdownGo", "CountdownGo");
  counter.AddComponent<platform::Outline>().color = palette::kNavySolid;
  hud.StartCounter = &counter;
  GameObject& checkpoint = Hidden(Node("CheckPointImg", c, kTopCenter, {0, -230}, {520, 80}));
  AddPanel(checkpoint, palette::kTeal, 40.0f);
  AddLabel(Stretch("Text", &checkpoint.transform()), "CHECKPOINT", 44.0f, Color::White(), true);
  checkpoint.AddComponent<AutoHide>().seconds = 1.5f;
  hud.checkPointImg = &checkpoint;
}

// The split against the ghost at each checkpoint, under the checkpoint notice.
void BuildSplitPanel(Hud& h, TimeTrialHud& trial) {
  GameObject& split = Hidden(Node("SplitPanel", h.canvas, kTopCenter, {0, -330}, {400, 90}));
  AddPanel(split, palette::kNavy, 30.0f);
  trial.splitPanel = &split;
  // A down arrow for time gained, an up arrow for time lost: the meaning does not rest on
  // the colour alone.
  GameObject& faster = Node("Faster", &split.transform(), {0, 0.5f}, {50, 0}, {56, 56});
  AddImage(faster, palette::kFaster, "icon:arrow_down");
  trial.fasterArrow = &faster;
  GameObject& slower = Node("Slower", &split.transform(), {0, 0.5f}, {50, 0}, {56, 56});
  AddImage(slower, palette::kSlower, "icon:arrow_up");
  trial.slowerArrow = &slower;
  trial.splitText = &AddLabel(Node("SplitText", &split.transform(), kCenter, {30, 0}, {300, 80}), "", 48.0f,
                              Color::White(), true);
}

// The practice line at the top centre, in the ride clock's place while practising: the
// section, the run's time, the section's best and a button that ends the practice (the
// pause panel's does the same; this one is not focusable, so the pad's A and B keep riding).
// Under it, after each run, the run against the best, or the fall. The ride's clock, its
// checkpoint notice and its split stand aside meanwhile.
void BuildSectionPracticeHud(Hud& h, SectionPractice& practice, TimeTrialHud& trial) {
  GameObject& line = Hidden(Node("SectionPracticeHud", h.canvas, kTopCenter, {0, -70}, {1000, 90}));
  AddPanel(line, palette::kNavy, 24.0f);
  practice.hud = &line;
  Transform* l = &line.transform();
  constexpr Vector2 kLeft{0, 0.5f};
  practice.sectionText = &AddLabel(Node("PracticeSection", l, kLeft, {125, 0}, {220, 70}), "SECTION 1/1",
                                   30.0f, palette::kGold, true);
  practice.runText = &AddLabel(Node("PracticeRunTime", l, kLeft, {345, 0}, {210, 84}), "0:00.0", 54.0f,
                               Color::White(), true);
  practice.bestText = &AddLabel(Node("PracticeBest", l, kLeft, {595, 0}, {270, 70}), "NO BEST YET", 30.0f,
                                palette::kPale, true);
  platform::Button& end = Btn(
      l->gameObject(), "EndPracticeHud", kLeft, {862, 0}, {250, 70}, palette::kTeal, "END PRACTICE",
      [&practice] { practice.End(); }, Caption(70));
  end.focusable = false;
  GameObject& result = Hidden(Node("PracticeResult", h.canvas, kTopCenter, {0, -160}, {600, 64}));
  AddPanel(result, palette::kNavy, 24.0f);
  practice.result = &result;
  practice.resultText = &AddLabel(Stretch("Text", &result.transform()), "", 36.0f, Color::White(), true);
  practice.rideOnly = {&h.canvas->Find("Timer")->gameObject(), h.ui.checkPointImg, trial.splitPanel};
}

// The praise shown at the finish, in the sky above the rider.
void BuildPraise(Hud& h) {
  GameObject& praise = Hidden(Node("LevelCompDialogues", h.canvas, kTopCenter, {0, -235}, {1000, 160}));
  AddLabel(praise, "AWESOME!", 120.0f, palette::kGold, true);
  praise.AddComponent<platform::Tween>().playOnEnable = true;
  praise.AddComponent<platform::Outline>().color = palette::kNavySolid;  // readable on the pale track
  h.ui.LevelCompDialogues = &praise;
}

// After a fall: the free respawn prompt (with the crash replay), and with no respawns left
// the offer of one more for an ad.
void BuildRespawnPanels(Hud& h) {
  GameObject& free = Hidden(Node("FreeReSpawnPanel", h.canvas, kCenter, {0, -60}, {760, 120}));
  AddPanel(free, palette::kNavy, 24.0f);
  NameBinding(AddLabel(Node("Text", &free.transform(), {0, 0.5f}, {290, 0}, {560, 110}),
                       "Tap RESPAWN (R) to ride on", 40.0f, Color::White(), true),
              platform::InputAction::Respawn, "Tap RESPAWN ({}) to ride on", "Tap RESPAWN to ride on");
  Btn(
      free, "WatchCrash", {1, 0.5f}, {-95, 0}, {170, 84}, palette::kOrange, "WATCH",
      [&replay = h.replay] { replay.OpenCrash(); }, Caption(84), "", platform::Key::V);
  h.ui.FreeReSpawnPanel = &free;
  GameObject& adOffer = EndPanel(h.canvas, "WatchAdToSpawnPanel", "OUT OF RESPAWNS", palette::kRed);
  Transform* box = adOffer.transform().Find("Box");
  AddLabel(Node("Text", box, kTopCenter, {0, -170}, {820, 60}), "Watch an ad for one more life", 40.0f);
  AddImage(Node("RingBack", box, kCenter, {0, -20}, {200, 200}), palette::kTrack, "circle");
  platform::Image& ring =
      AddImage(Node("AdFillTimerImg", box, kCenter, {0, -20}, {200, 200}), palette::kOrange, "circle");
  ring.fillMethod = platform::Image::FillMethod::Radial360;
  h.ui.AdFillTimerImg = &ring;
  Btn(
      box->gameObject(), "WatchAd", kBottomCenter, {0, 90}, {420, 100}, palette::kTeal, "WATCH AD",
      [] {
        if (RewardedAdManager* ads = RewardedAdManager::instance.get()) ads->ShowRewardedAd(7);
      },
      Caption(100))
      .primary = true;
  h.ui.WatchAdToSpawnPanel = &adOffer;
}

// The pause panel's "PRACTISE SECTION" (it reads "END PRACTICE" while practising, and is
// dimmed while there is no ride to set aside: the intro, a fall, the rider off the bicycle).
void PractiseSectionButton(Transform* pauseBox, SectionPractice& practice) {
  platform::Button& b = Btn(
      pauseBox->gameObject(), "PractiseSection", kCenter, {0, 45}, {480, 90}, palette::kTeal,
      "PRACTISE SECTION", [&practice] { practice.Toggle(); }, Caption(90));
  practice.pauseButton = &b;
  practice.pauseButtonText = b.transform().Find("Text")->gameObject().GetComponent<Label>();
}

// The pause panel: resume, section practice, the controls card, restart, menu. The controls
// card is built between the panel and its opener so that it draws over the panel.
void BuildPausePanel(Hud& h, SectionPractice& practice) {
  GameUIManager& hud = h.ui;
  GameObject& pause = EndPanel(h.canvas, "PausePanel", "PAUSED", Color::White());
  Transform* box = pause.transform().Find("Box");
  box->gameObject().GetComponent<platform::RectTransform>()->sizeDelta = {900, 760};  // five rows
  platform::Button& resume = Btn(
      box->gameObject(), "Resume", kCenter, {0, 160}, {480, 100}, palette::kTeal, "RESUME",
      [&hud, toggled = h.toggled] {
        if (Shown(hud.pausePanel) && OncePerFrame(*toggled)) hud.Resume();
      },
      Caption(100));
  resume.primary = resume.cancel = true;  // Escape and pad B close the panel, as does the pause control
  resume.shortcutButton = platform::InputBindings::ButtonName(platform::InputAction::Pause);
  PractiseSectionButton(box, practice);
  Btn(
      box->gameObject(), "Restart", kCenter, {0, -175}, {480, 90}, palette::kOrange, "RESTART",
      [&gm = h.gm] { gm.Restart(); }, Caption(90));
  Btn(
      box->gameObject(), "Home", kCenter, {0, -285}, {480, 90}, palette::kGrey, "MENU",
      [&gm = h.gm] { gm.Home(); }, Caption(90));
  hud.pausePanel = &pause;
  platform::Ref<ControlsCard> card(BuildControlsCard(h.canvas, h.canvasObject));
  platform::Button& open = Btn(
      box->gameObject(), "OpenControlsCard", kCenter, {0, -65}, {480, 90}, palette::kTrack, "CONTROLS  (H)",
      [card] {
        if (card) card->Open();
      },
      Caption(90));
  NameBinding(open, platform::InputAction::ControlsCard, "CONTROLS  ({})", "CONTROLS");
}

// A "NEW BEST" badge right of an end panel's time, hidden until a ride beats the best.
GameObject& NewBestBadge(Transform* box) {
  GameObject& best = Hidden(Node("NewBest", box, kTopRight, {-120, EndRowY(0)}, {200, 56}));
  AddPanel(best, palette::kRed, 28.0f);
  AddLabel(Stretch("Text", &best.transform()), "NEW BEST", 30.0f, Color::White(), true);
  return best;
}

// Menu and retry at the foot of a failure or stunt panel, and of the career's last level's
// completion; retry is where the focus starts.
void MenuAndRetry(Hud& h, Transform* box) {
  Btn(
      box->gameObject(), "Home", kBottomCenter, {-160, 80}, {280, 100}, palette::kGrey, "MENU",
      [&gm = h.gm] { gm.Home(); }, Caption(100));
  Btn(
      box->gameObject(), "Restart", kBottomCenter, {160, 80}, {280, 100}, palette::kOrange, "RETRY",
      [&gm = h.gm] { gm.Restart(); }, Caption(100))
      .primary = true;
}

// A career level's end: time, reward, the time trial's lines, replay; menu, retry, next.
void BuildCompletionPanel(Hud& h, TimeTrialHud& trial) {
  GameUIManager& hud = h.ui;
  GameObject& comp = EndPanel(h.canvas, "LevelCompPanel", "LEVEL COMPLETE", palette::kGold);
  Transform* box = comp.transform().Find("Box");
  hud.LevelCompTime = &EndPanelRow(box, "LevelCompTime", "Time", EndRowY(0), "0:00.00");
  hud.LevelCompRewardText = &EndPanelRow(box, "LevelCompRewardText", "Reward", EndRowY(1), "0");
  BestMedalAndReplay(box, 2, trial.compBestText, trial.compMedal, trial.compMedalText, h.replay);
  hud._NewBestText = &NewBestBadge(box);
  // The career's last level has no NEXT (the race hides it at the finish): MENU and RETRY
  // share the row as on the failure panel, and RETRY is where the focus starts.
  const bool last = LevelSelManager::levelNumber == CareerLevelCount();
  platform::Button& next = Btn(
      box->gameObject(), "NextLevel", kBottomCenter, {280, 80}, {240, 100}, palette::kTeal, "NEXT  (N)",
      [&gm = h.gm] { gm.NextLevel(); }, Caption(100), "", platform::Key::N);
  hud.NextButton = &next.gameObject();
  if (last) {
    MenuAndRetry(h, box);
  } else {
    Btn(
        box->gameObject(), "Home", kBottomCenter, {-280, 80}, {240, 100}, palette::kGrey, "MENU",
        [&gm = h.gm] { gm.Home(); }, Caption(100));
    Btn(
        box->gameObject(), "Restart", kBottomCenter, {0, 80}, {240, 100}, palette::kOrange, "RETRY",
        [&gm = h.gm] { gm.Restart(); }, Caption(100));
    next.primary = true;
  }
  hud.LevelCompPanel = &comp;
}

void BuildFailurePanel(Hud& h) {
  GameObject& failed = EndPanel(h.canvas, "LevelFailedPanel", "LEVEL FAILED", palette::kRed);
  Transform* box = failed.transform().Find("Box");
  h.ui.levelFailTime = &EndPanelRow(box, "levelFailTime", "Time", EndRowY(0), "0:00.00");
  h.ui.LvlFailRewardTxt = &EndPanelRow(box, "LvlFailRewardTxt", "Reward", EndRowY(1), "100");
  MenuAndRetry(h, box);
  h.ui.LevelFailedPanel = &failed;
}

// The stunt track's end: its title set by the ride, time, reward, progress, the time
// trial's lines, replay; menu, retry.
void BuildStuntPanel(Hud& h, TimeTrialHud& trial) {
  GameUIManager& hud = h.ui;
  GameObject& mega = EndPanel(h.canvas, "MegaModePanel", "", palette::kGold);
  Transform* box = mega.transform().Find("Box");
  // A row more than the career's panel: taller by as much, so the reward offer over the
  // middle of the panel stays clear of the medal and REPLAY.
  box->gameObject().GetComponent<platform::RectTransform>()->sizeDelta.y += kRowPitch;
  hud._MegaModeTitleTxt = box->Find("Title")->gameObject().GetComponent<Label>();
  hud._megaStuntTime = &EndPanelRow(box, "_megaStuntTime", "Time", EndRowY(0), "0:00.00");
  hud.MegaRewardTxt = &EndPanelRow(box, "MegaRewardTxt", "Reward", EndRowY(1), "0");
  hud._compPanelText = &EndPanelRow(box, "_compPanelText", "Progress", EndRowY(2), "0%");
  BestMedalAndReplay(box, 3, trial.megaBestText, trial.megaMedal, trial.megaMedalText, h.replay);
  hud._newBestForMegaMode = &NewBestBadge(box);
  MenuAndRetry(h, box);
  hud._megaModePanel = &mega;
}

// The career's last level finished: a banner between the top bar's clock and the end
// panel's box.
void BuildAllLevelsBanner(Hud& h) {
  GameObject& all = Hidden(Node("AllLevelsCompPanel", h.canvas, kTopCenter, {0, -172}, {1100, 86}));
  AddPanel(all, palette::kTeal, 30.0f);
  AddLabel(Stretch("Text", &all.transform()),
           "ALL " + std::to_string(CareerLevelCount()) + " LEVELS COMPLETE!", 50.0f, Color::White(), true);
  h.ui.AllLevelsCompPanel = &all;
}

// The multiplier offers sit over whichever end panel is up; one is shown at random.
void BuildRewardOffers(Hud& h) {
  for (const auto& [name, text, id] :
       {std::tuple{"Reward2x", "2x REWARD  (ad)", 3}, {"Reward3x", "3x REWARD  (ad)", 4}}) {
    platform::Button& b = Btn(
        h.canvas->gameObject(), name, kCenter, {0, -150}, {520, 100}, palette::kGold, text,
        [id = id] {
          if (RewardedAdManager* ads = RewardedAdManager::instance.get()) ads->ShowRewardedAd(id);
        },
        Caption(100));
    h.ui.RewardXBtns.push_back(&Hidden(b.gameObject()));
  }
}

}  // namespace

platform::SceneBuild BuildGameplayScene(platform::Scene&) {
  BuildServices();
  AdSettings adSettings;
  try {
    adSettings = LoadAdSettings(DataFile("ads.json"));
  } catch (const DataError& e) {
    platform::Log::Warning(e.what());  // the ride goes on with the built-in settings
  }

  // Every track template places its start at the bicycle's one spawn point when the track
  // sits at its own spawn point, and all three are the scene origin.
  GameObject& spawns = GameObject::Create("SpawnPoints");
  GameObject& cycleSpawn = GameObject::Create("_CycleSpawnPoint", &spawns.transform());
  cycleSpawn.transform().SetPosition({0.0f, 0.05f, 0.0f});
  GameObject& levelSpawn = GameObject::Create("LevelSpawnPoint", &spawns.transform());
  GameObject& megaSpawn = GameObject::Create("MegaModeSpawnPoint", &spawns.transform());

  // The gameplay camera: switched on by the race controller when the bicycle exists.
  GameObject& camObject = Hidden(GameObject::Create("MainCamera"));
  const bool reducedMotion = platform::PreferenceStore::ReadInt(keys::kReducedMotion, 0) == 1;
  TPSCamSwitch& camSwitch = BuildGameplayCamera(camObject, reducedMotion);
  co_yield 0.2f;

  // Race controller, clock, sounds, effects.
  GameObject& gmObject = GameObject::Create("GameManager");
  auto& gm = gmObject.AddComponent<GameManager>();
  gm._isSkipped = reducedMotion;
  gm.bicycles = LoadBicycleTemplates(RiderTemplates());
  {
    // The ride's bicycle wears the skin chosen in the shop.
    std::vector<std::shared_ptr<platform::Material>> skins;
    for (const SkinDef& skin : LoadSkins(DataFile("skins.json")))
      skins.push_back(platform::Material::Create(skin.color, skin.name));
    for (platform::Template& bicycle : gm.bicycles) bicycle = WithChosenSkin(std::move(bicycle), skins);
  }
  for (int n = 1; n <= CareerLevelCount(); ++n) gm.Levels.push_back(CareerLevelTemplate(n));
  gm.MegaStuntTrack = StuntTrackTemplate();
  gm._BicycleCamera = &camSwitch;
  gm._CycleSpawnPoint = &cycleSpawn.transform();
  gm.LevelSpawnPoint = &levelSpawn.transform();
  gm.MegaModeSpawnPoint = &megaSpawn.transform();
  Transform* audio = &GameObject::Create("Audio", &gmObject.transform()).transform();
  BuildRaceSounds(gm, audio);
  BuildFinishEffects(gm, camObject, reducedMotion);
  gmObject.AddComponent<PadWatch>();
  gmObject.AddComponent<RideRecorder>();
  gmObject.AddComponent<GhostRider>();
  auto& replay = gmObject.AddComponent<ReplayPlayer>();
  auto& practice = gmObject.AddComponent<SectionPractice>();
  gmObject.AddComponent<RideWatchdog>();
  GameObject& clockObject = GameObject::Create("TimeManager");
  auto& clock = clockObject.AddComponent<TimeManager>();
  co_yield 0.5f;

  // The HUD, bottom to top.
  GameObject& canvas = Stretch("GameplayCanvas", nullptr);
  Hud hud{canvas, &canvas.transform(), canvas.AddComponent<GameUIManager>(), gm, replay, audio};
  BuildRidingControls(hud);
  BuildTopBar(hud, clock);
  BuildStartAndCheckpoint(hud);
  auto& trial = canvas.AddComponent<TimeTrialHud>();
  BuildSplitPanel(hud, trial);
  BuildSectionPracticeHud(hud, practice, trial);
  BuildPraise(hud);
  BuildRespawnPanels(hud);
  BuildPausePanel(hud, practice);
  BuildCompletionPanel(hud, trial);
  BuildFailurePanel(hud);
  BuildStuntPanel(hud, trial);
  BuildAllLevelsBanner(hud);
  BuildRewardOffers(hud);
  BuildReplay(hud.canvas, camObject, replay);
  co_yield 0.8f;

  // Loader and rewarded ads on top of everything.
  gm.loading = &BuildLoadingOverlay();
  RewardAdPanels& panels = BuildRewardedAds(hud.canvas, adSettings);
  panels.reward2xCo = [] {
    if (GameManager* g = GameManager::instance.get()) g->Reward2x();
  };
  panels.reward3xCo = [] {
    if (GameManager* g = GameManager::instance.get()) g->Reward3x();
  };
  panels.giveExtraRespawnChance = [] {
    if (GameManager* g = GameManager::instance.get()) g->GiveExtraRespawnChance();
  };
}

}  // namespace cranked
