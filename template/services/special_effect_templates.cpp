/*
 * Builds effect templates from JSON entries. The entry's kind first picks the object and its
 * effect class, then the shared part fills in times, size, sound, shake, particle children and a
 * decal, whatever the kind. Values go through a small reader that supplies a default for each
 * absent key, so an entry names only what differs. The root is inactive while its components are
 * added, and children hang under it.
 */
#include "template/services/special_effect_templates.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "engine/render/projector.h"
#include "engine/render/text.h"
#include "engine/ui/ui.h"
#include "template/services/special_effect.h"
#include "template/services/special_effect_text.h"

#include <nlohmann/json.hpp>

namespace tpl {

namespace {
using nlohmann::json;

// A typed view of one JSON value. It holds references, so the JSON and the `where` text must
// outlive it. A value that is not an object reads as if it had no keys, which makes a malformed
// section fall back to defaults.
struct Reader {
  const json& j;
  const std::string& where;

  template <class T>
  T Get(const char* key, T def) const {
    // The presence test must come first: indexing a const json with a missing key is undefined
    // behaviour.
    if (!j.is_object() || !j.contains(key)) return def;
    // Catches a present value that does not convert: a rate given as text is logged and the
    // default of 0 is used.
    try {
      return j[key].get<T>();
    } catch (const json::exception&) {
      eng::Log::Error("[AllData] {}: {} has the wrong type ({})", where, key, j[key].dump());
      return def;
    }
  }
  eng::Color Color(const char* key, eng::Color def) const {
    auto v = Get<std::vector<float>>(key, {});
    // Empty covers an absent key, an empty list and a wrong type that Get has already logged.
    if (v.empty()) return def;
    if (v.size() != 3 && v.size() != 4) {
      eng::Log::Error("[AllData] {}: {} needs 3 or 4 numbers", where, key);
      return def;
    }
    // Alpha is optional: [1, 0.5, 0] becomes an opaque orange.
    return {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
  }
  eng::MinMax Range(const char* key, eng::MinMax def) const {
    // An absent key leaves here silently, because further down an empty list counts as an error.
    if (!j.is_object() || !j.contains(key)) return def;
    // A single number makes a one-value range, while [1, 3] gives the two ends.
    if (j[key].is_number()) return {j[key].get<float>()};
    auto v = Get<std::vector<float>>(key, {});
    if (v.size() != 2) {
      eng::Log::Error("[AllData] {}: {} needs a number or two", where, key);
      return def;
    }
    return {v[0], v[1]};
  }
  eng::Vec3 Vec(const char* key, eng::Vec3 def) const {
    auto v = Get<std::vector<float>>(key, {});
    if (v.size() != 3) return def;
    return {v[0], v[1], v[2]};
  }
};

// Names match exactly, including case. An unknown one is logged and becomes a sphere, so the
// system is still built.
eng::ParticleShape Shape(const std::string& s, const std::string& where) {
  if (s == "Point") return eng::ParticleShape::Point;
  if (s == "Sphere") return eng::ParticleShape::Sphere;
  if (s == "Hemisphere") return eng::ParticleShape::Hemisphere;
  if (s == "Cone") return eng::ParticleShape::Cone;
  if (s == "Box") return eng::ParticleShape::Box;
  eng::Log::Error("[AllData] {}: particle shape {} is not known", where, s);
  return eng::ParticleShape::Sphere;
}

eng::ParticleSystem* MakeParticles(const json& p, const std::string& where, eng::Transform* parent, int index) {
  const Reader r{p, where};
  auto* go = eng::GameObject::Create("Particles" + std::to_string(index), parent);
  // The decal below looks straight down at +90 degrees about x, so this default of -90 turns the
  // same axis straight up.
  go->transform().SetLocalEulerAngles(r.Vec("euler", {-90, 0, 0}));
  auto* ps = go->AddComponent<eng::ParticleSystem>();
  // Playing is left to the start of a run, so enabling the pooled object does not play it by
  // itself.
  ps->playOnAwake = false;
  ps->loop = r.Get("loop", false);
  ps->duration = r.Get("duration", 0.5f);
  ps->rateOverTime = r.Get("rate", 0.0f);
  // One burst at time 0. With the default rate of 0, a system needs a positive "burst" or "rate"
  // to emit by itself.
  if (int burst = r.Get("burst", 0); burst > 0) ps->bursts = {{0.0f, burst}};
  ps->startLifetime = r.Range("lifetime", {0.5f, 1.0f});
  ps->startSpeed = r.Range("speed", {1.0f, 3.0f});
  ps->startSize = r.Range("size", {0.1f, 0.25f});
  ps->startColor = r.Color("color", {1, 1, 1, 1});
  // Read after startColor, which serves as its default: a malformed second colour gives the first
  // one again.
  if (p.contains("color2")) ps->startColorMax = r.Color("color2", ps->startColor);
  ps->gravityModifier = r.Get("gravity", 0.0f);
  ps->drag = r.Get("drag", 0.0f);
  ps->shape = Shape(r.Get<std::string>("shape", "Sphere"), where);
  ps->shapeRadius = r.Get("radius", 0.2f);
  ps->shapeAngle = r.Get("angle", 25.0f);
  ps->shapeBox = r.Vec("box", {1, 1, 1});
  ps->maxParticles = r.Get("max", 200);
  ps->simulationSpace =
      r.Get("world", false) ? eng::ParticleSystemSimulationSpace::World : eng::ParticleSystemSimulationSpace::Local;
  // Alpha stays full for the first 60% of a particle's life, then drops to 0: a 1 s particle
  // starts fading at 0.6 s.
  if (r.Get("fade", true))
    ps->colorOverLifetime = eng::Gradient({{eng::Colors::white, 0}, {eng::Colors::white, 1}}, {{1, 0}, {1, 0.6f}, {0, 1}});
  if (r.Get("shrink", false)) ps->sizeOverLifetime = eng::AnimationCurve::Linear(0, 1, 1, 0.1f);
  // Shares its curve with "shrink", so when both are set this later one wins.
  if (r.Get("grow", false)) ps->sizeOverLifetime = eng::AnimationCurve::Linear(0, 0.4f, 1, 1.6f);
  return ps;
}

SoundSettings Sound(const json& s, const std::string& where) {
  SoundSettings out;
  const Reader r{s, where};
  auto name = r.Get<std::string>("TypeSound", "None");
  // An unknown name is logged and leaves the sound reference as SoundSettings made it; the delay,
  // volume and pitch are still read.
  if (auto ref = ParseEnum<SoundRef>(name)) out.TypeSound.valStandard = *ref;
  else eng::Log::Error("[AllData] {}: sound {} is not a known name", where, name);
  out.delaySecs = r.Get("delaySecs", 0.0f);
  out.volumeMult = r.Get("volumeMult", 1.0f);
  out.pitchMin = r.Get("pitchMin", 1.0f);
  out.pitchMax = r.Get("pitchMax", 1.0f);
  return out;
}
}  // namespace

eng::ObjectRef<BaseThing> BuildEffectTemplate(const json& entry, const std::string& where, eng::Transform* parent) {
  // An entry without a template is a normal case and gives an empty reference with no log line.
  if (!entry.is_object() || !entry.contains("template")) return {};
  const json& t = entry["template"];
  if (!t.is_object()) {
    eng::Log::Error("[AllData] {}: template is not an object", where);
    return {};
  }
  const Reader r{t, where};
  const std::string kind = r.Get<std::string>("kind", "Particles");
  // Without a "name" the effect kind is used, and "FX_Effect" when that is absent too.
  const std::string name = "FX_" + r.Get<std::string>("name", entry.value("TypeVFX", std::string("Effect")));

  eng::GameObject* go = nullptr;
  SpecialEffect* fx = nullptr;
  if (kind == "Text2D") {
    eng::ui::RectTransform* rt = eng::ui::CreateUiObject(name, parent);
    go = &rt->gameObject();
    // Switched off before the effect component is added, matching the CreateInactive call of the
    // other kinds.
    go->SetActive(false);
    rt->sizeDelta = {600, 160};
    auto* text2d = go->AddComponent<EffectText2D>();
    eng::ui::RectTransform* txtRt = eng::ui::CreateUiObject("Text", rt);
    txtRt->FillParent();
    auto* txt = txtRt->gameObject().AddComponent<eng::ui::Text>();
    txt->fontSize = r.Get("fontSize", 64.0f);
    txt->alignment = eng::ui::TextAnchor::MiddleCenter;
    txt->color = r.Color("color", {1, 1, 1, 1});
    txt->raycastTarget = false;
    text2d->txtFlying = txt;
    // The class's own value is passed as the default, so an absent key leaves it unchanged.
    text2d->fUpDown = r.Get("upDown", text2d->fUpDown);
    text2d->offset = r.Vec("offset", text2d->offset);
    // A pop: a quick swell, then the text settles while it fades.
    text2d->cScale = eng::AnimationCurve({{0, 0.5f, 0, 8}, {0.15f, 1.2f, 0, 0}, {0.35f, 1.0f, 0, 0}, {1, 1.0f, 0, 0}});
    fx = text2d;
    fx->isUI = true;
  } else {
    go = eng::GameObject::CreateInactive(name, parent);
    if (kind == "Text3D") {
      auto* text3d = go->AddComponent<EffectText3D>();
      auto* wt = go->AddComponent<eng::WorldText>();
      wt->characterSize = r.Get("characterSize", 0.6f);
      wt->color = r.Color("color", {1, 1, 1, 1});
      text3d->txt3DFlying = wt;
      text3d->factorUpDown = r.Get("upDown", text3d->factorUpDown);
      fx = text3d;
    } else {
      // A misspelt kind still yields a usable template, as plain particles.
      if (kind != "Particles") eng::Log::Error("[AllData] {}: effect kind {} is not known; made as particles", where, kind);
      fx = go->AddComponent<SpecialEffect>();
    }
  }
  // Set through the base pointer, so these apply equally to the text kinds. The -1 defaults mean
  // no timed stop or return.
  fx->isAutoDestroy = r.Get("isAutoDestroy", true);
  fx->timeToStopSecs = r.Get("timeToStopSecs", -1.0f);
  fx->timeToDestroySec = r.Get("timeToDestroySec", -1.0f);
  fx->Size = r.Get("size", 1.0f);
  if (t.contains("sound")) fx->sound1 = Sound(t["sound"], where);
  if (t.contains("shake")) {
    const Reader s{t["shake"], where};
    fx->shake = ShakeSettings(s.Get("x", 0.0f), s.Get("y", 0.0f), s.Get("duration", 0.0f), s.Get("delay", 0.0f));
  }
  if (t.contains("particles") && t["particles"].is_array()) {
    int i = 0;
    // Children are named Particles0, Particles1 and so on, in list order. Anything but a list is
    // skipped.
    for (const json& p : t["particles"]) fx->particlesNow.emplace_back(MakeParticles(p, where, &go->transform(), i++));
  }
  if (t.contains("projector")) {
    const Reader p{t["projector"], where};
    auto* pgo = eng::GameObject::Create("Decal", &go->transform());
    // Looks straight down from above the effect's point.
    pgo->transform().SetLocalPosition({0, p.Get("height", 1.5f), 0});
    pgo->transform().SetLocalEulerAngles({90, 0, 0});
    auto* proj = pgo->AddComponent<eng::Projector>();
    // Listed before the next call, which takes no projector argument and so relies on the effect's
    // own list.
    fx->allProjectors.emplace_back(proj);
    fx->setProjectorSizeColor(p.Get("size", 1.0f), p.Color("color", {1, 1, 1, 0.6f}));
  }
  return eng::ObjectRef<BaseThing>(fx);
}

}  // namespace tpl
