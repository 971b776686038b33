#pragma once
#include "platform/engine/object.h"
#include "platform/engine/types.h"

// Carries a projectile in a straight line to a fixed world point and removes it there. Template
// property: "speed" (units per second, default 10).
class AttackRanged : public platform::Component {
 public:
  platform::Vec3 m_Target;
  float m_Speed = 10;
  void SetTarget(platform::Vec3 target) { m_Target = target; }

 protected:
  void Configure(const platform::Properties& p) override;
  void Update() override;
};

// Ends a melee sweep shown in front of the camera once it has crossed: it starts one unit to
// the left of its parent and goes when it is past 0.95 on the right. It never moves the sweep.
class AttackMelee : public platform::Component {
 protected:
  void Start() override;
  void Update() override;
};

// The sweep's own motion along its local x axis. Template property: "speed" (units per second,
// default 8).
class SweepMotion : public platform::Component {
 public:
  float m_Speed = 8;

 protected:
  void Configure(const platform::Properties& p) override;
  void Update() override;
};
