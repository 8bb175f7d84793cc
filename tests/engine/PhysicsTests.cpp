// The physics layer ticked by hand at the fixed step: contacts and their callbacks,
// freezing, colliders changing bodies, concave outlines, body-less colliders moved by
// their transforms, units at the boundary, drag, interpolation, materials, queries and
// prefab fields.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/internal/ConvexDecomposition.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

// Small scenes are built on a fresh engine, advanced by frames of one fixed step, and compared
// with values worked out by hand. The helpers make bodies and a ground line, and PhRecorder
// components log the callbacks with their step numbers, so tests can check order and gaps as well
// as counts. Table tests create a local Engine for each case; it is the current one, used by Steps
// and GameObject::Create, until it goes out of scope. A step is 0.02 s, so 50 steps make one
// second.
constexpr double kStep = 0.02;

// A copy of what a callback delivered, kept for checks after the frame. The other pointer may
// outlive its collider, so later code should compare it and not follow it; the destroyed flag is
// taken during the callback for that reason.
struct PhEvent {
  std::string what;
  uint64_t step = 0;
  Collider2D* other = nullptr;
  bool otherDestroyed = false;  // destroyed, but still readable during the callback
  Vector2 relativeVelocity;
  std::vector<ContactPoint2D> contacts;
};

// True when either the collider itself or its whole object has been destroyed, and false for null.
bool Going(const Collider2D* c) { return c && (c->IsDestroyed() || c->gameObject()->IsDestroyed()); }

// Writes down every physics callback it gets, with the fixed step it came in.
class PhRecorder : public Component {
 public:
  std::vector<PhEvent> events;
  // Empty unless a test sets it.
  std::function<void(const Collision2D&)> onEnter;

  void OnCollisionEnter2D(const Collision2D& c) override {
    Add("enter", c);
    // Runs after the event is stored, because a handler may tear down the scene that this recorder
    // belongs to.
    if (onEnter) onEnter(c);
  }
  void OnCollisionStay2D(const Collision2D& c) override { Add("stay", c); }
  void OnCollisionExit2D(const Collision2D& c) override { Add("exit", c); }
  void OnTriggerEnter2D(Collider2D* other) override { AddTrigger("trigger-enter", other); }
  void OnTriggerExit2D(Collider2D* other) override { AddTrigger("trigger-exit", other); }

  int Count(const std::string& what) const {
    int n = 0;
    for (const PhEvent& e : events) n += e.what == what;
    return n;
  }
  int CollisionCount() const { return Count("enter") + Count("stay") + Count("exit"); }

 private:
  void Add(const char* what, const Collision2D& c) {
    events.push_back({what, PhysicsWorld::Get().stepCount(), c.collider(), Going(c.collider()),
                      c.relativeVelocity(), c.contacts()});
  }
  // Triggers report no velocity and no contact points, so those two stay empty.
  void AddTrigger(const char* what, Collider2D* other) {
    events.push_back({what, PhysicsWorld::Get().stepCount(), other, Going(other), {}, {}});
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // Ticks the current engine: the fixture's, or the one a table case made.
  void Steps(int n, double dt = kStep) {
    // Tests count on a frame of kStep running one physics step; other values of dt can run none in
    // some frames.
    for (int i = 0; i < n; ++i) Engine::Get().Frame(dt);
  }

  // A body-less line from x = -halfWidth to +halfWidth at height y, drawn left to right.
  EdgeCollider2D* Ground(float y = 0.f, float halfWidth = 20.f) {
    GameObject* go = GameObject::Create("Ground");
    go->transform().SetPosition({0.f, y});
    auto* edge = go->AddComponent<EdgeCollider2D>();
    // The points are local and the height comes from the transform, so setting new points with y =
    // 0.05 raises the line by that much.
    edge->SetPoints({{-halfWidth, 0.f}, {halfWidth, 0.f}});
    return edge;
  }

  // Makes an object with a body and a collider of type C, and returns the collider. BodyOf gets
  // from there to the body.
  template <class C>
  C* Body(const char* name, Vector2 at, RigidbodyType2D type = RigidbodyType2D::Dynamic) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(at);
    // The body is added before the collider, so the collider is not body-less even for a moment.
    go->AddComponent<Rigidbody2D>()->SetBodyType(type);
    return go->AddComponent<C>();
  }
  // With the default radius the centre rests at y = 0.25 on a ground at 0.
  CircleCollider2D* Ball(Vector2 at, float radius = 0.25f) {
    auto* ball = Body<CircleCollider2D>("Ball", at);
    ball->SetRadius(radius);
    return ball;
  }
  // Circles on child objects of `car` (which has the body), at x = ±0.8.
  std::vector<CircleCollider2D*> Wheels(GameObject* car, float y) {
    std::vector<CircleCollider2D*> wheels;
    for (float x : {-0.8f, 0.8f}) {
      GameObject* wheel = GameObject::Create("Wheel", &car->transform());
      wheel->transform().SetLocalPosition({x, y});
      // The wheel objects get no body of their own, so their circles become shapes of the car's
      // body.
      wheels.push_back(wheel->AddComponent<CircleCollider2D>());
      wheels.back()->SetRadius(0.3f);
    }
    return wheels;
  }

  // Current while no local engine exists. A test that makes a local one leaves this one idle
  // meanwhile.
  Engine engine;
};

// Looks on the component's own object only, so it does not find the car's body from a wheel.
Rigidbody2D* BodyOf(Component* c) { return c->gameObject()->GetComponent<Rigidbody2D>(); }

// --- Contacts and their callbacks --------------------------------------------------------

TEST_F(PhysicsTest, LandingReportsEnterOnceStayEveryStepAndExitWhenLifted) {
  EdgeCollider2D* ground = Ground();
  auto* groundLog = ground->gameObject()->AddComponent<PhRecorder>();
  auto* ball = Ball({0.f, 1.f});
  auto* ballLog = ball->gameObject()->AddComponent<PhRecorder>();
  Rigidbody2D* rb = BodyOf(ball);

  // The centre goes from 1 down to 0.25. That takes about 0.39 s, or 20 steps, and the rest of the
  // 60 leaves time to settle.
  Steps(60);  // falls 0.75 and rests
  ASSERT_EQ(ballLog->Count("enter"), 1);
  // Without gravity or speed the lifted ball stays at 3, so no second contact can begin.
  rb->SetGravityScale(0.f);
  rb->SetVelocity({0.f, 0.f});
  rb->SetPosition({0.f, 3.f});
  Steps(10);

  for (PhRecorder* log : {ballLog, groundLog}) {
    SCOPED_TRACE(log == ballLog ? "ball" : "ground");
    const auto& ev = log->events;
    ASSERT_GE(ev.size(), 3u);
    EXPECT_EQ(ev.front().what, "enter");
    EXPECT_EQ(ev.back().what, "exit");
    EXPECT_EQ(log->Count("enter"), 1);
    EXPECT_EQ(log->Count("exit"), 1);
    // Skips the first and last events, which are the enter and the exit. At least three events
    // were asserted above, so one or more stays are checked.
    for (size_t i = 1; i + 1 < ev.size(); ++i) {
      EXPECT_EQ(ev[i].what, "stay");
      EXPECT_EQ(ev[i].step, ev[i - 1].step + 1) << "a stay every step of the contact";
    }
    EXPECT_EQ(ev.back().step, ev[ev.size() - 2].step + 1) << "exit on the step after the lift";
    EXPECT_EQ(ev.front().other, log == ballLog ? static_cast<Collider2D*>(ground) : ball);
  }
  // Seen from the ball: pushed up by the ground, hit at the closing speed of the fall.
  const PhEvent& enter = ballLog->events.front();
  ASSERT_FALSE(enter.contacts.empty());
  EXPECT_NEAR(enter.contacts[0].normal.y, 1.f, 1e-4f);
  EXPECT_NEAR(enter.contacts[0].point.y, 0.f, 0.02f);
  // Only the part of the velocity along the normal counts. The expected value is √(2 × 9.81 ×
  // 0.75) ≈ 3.84, and the wide tolerance allows for the fall being cut into steps.
  float closing = Vector2::Dot(enter.relativeVelocity, enter.contacts[0].normal);
  EXPECT_NEAR(closing, std::sqrt(2.f * 9.81f * 0.75f), 0.25f);
  // Each side gets the contact from its own point of view, so the ground's normal is the ball's
  // reversed.
  EXPECT_NEAR(groundLog->events.front().contacts[0].normal.y, -1.f, 1e-4f);
  EXPECT_TRUE(groundLog->events.back().contacts.empty());
}

TEST_F(PhysicsTest, TriggersFireOnBothSidesAndReachTheBodysObject) {
  // The three pairs with at least one trigger. With none, the car would collide with the coin
  // instead of passing it.
  struct Case { bool coinIsTrigger; bool partIsTrigger; };
  for (Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::string("coin trigger ") + (c.coinIsTrigger ? "yes" : "no") + ", part " + (c.partIsTrigger ? "yes" : "no"));
    Engine local;
    // Without gravity the car stays on y = 0 and passes straight over the coin at the origin.
    Physics2D::SetGravity({0.f, 0.f});
    GameObject* car = GameObject::Create("Car");
    car->transform().SetPosition({-3.f, 0.f});
    auto* carLog = car->AddComponent<PhRecorder>();
    auto* body = car->AddComponent<Rigidbody2D>();
    body->SetVelocity({5.f, 0.f});
    // The sensor is a child without a body, so its shape belongs to the car's body, and callbacks
    // have to reach both the sensor's recorder and the car's.
    GameObject* part = GameObject::Create("Sensor", &car->transform());
    auto* partShape = part->AddComponent<BoxCollider2D>();
    partShape->SetSize({0.5f, 0.5f});
    partShape->SetTrigger(c.partIsTrigger);
    auto* partLog = part->AddComponent<PhRecorder>();
    GameObject* coin = GameObject::Create("Coin");
    auto* coinShape = coin->AddComponent<CircleCollider2D>();
    coinShape->SetRadius(0.3f);
    coinShape->SetTrigger(c.coinIsTrigger);
    auto* coinLog = coin->AddComponent<PhRecorder>();

    Steps(60);  // the car passes from x = -3 to x = 3

    using Expect = std::pair<PhRecorder*, Collider2D*>;
    // The coin is told of the sensor's collider and not of the car, while the sensor and the car
    // are both told of the coin.
    for (auto [log, other] : {Expect{coinLog, partShape}, Expect{partLog, coinShape}, Expect{carLog, coinShape}}) {
      EXPECT_EQ(log->Count("trigger-enter"), 1);
      EXPECT_EQ(log->Count("trigger-exit"), 1);
      EXPECT_EQ(log->CollisionCount(), 0);
      // The counts above do not stop the test when they fail, so front() needs this guard.
      if (!log->events.empty()) {
        EXPECT_EQ(log->events.front().other, other);
      }
    }
    EXPECT_NEAR(body->velocity().x, 5.f, 1e-4f) << "a trigger never pushes";
  }
}

TEST_F(PhysicsTest, ExitFiresWhenATouchingColliderGoesAway) {
  // Two ways of switching the collider off and two of destroying it, each applied to the component
  // alone or to the whole object.
  enum class Action { DisableCollider, DeactivateObject, DestroyCollider, DestroyObject };
  for (Action action : {Action::DisableCollider, Action::DeactivateObject, Action::DestroyCollider, Action::DestroyObject}) {
    SCOPED_TRACE(static_cast<int>(action));
    Engine local;
    EdgeCollider2D* ground = Ground();
    auto* groundLog = ground->gameObject()->AddComponent<PhRecorder>();
    // The gap to the ground is 0.3 - 0.25 = 0.05, so the ball lands well within 20 steps.
    auto* ball = Ball({0.f, 0.3f});
    Steps(20);
    ASSERT_EQ(groundLog->Count("enter"), 1);

    switch (action) {
      case Action::DisableCollider: ball->SetEnabled(false); break;
      case Action::DeactivateObject: ball->gameObject()->SetActive(false); break;
      case Action::DestroyCollider: Destroy(ball); break;
      case Action::DestroyObject: Destroy(ball->gameObject()); break;
    }
    // One step would be enough for the exit; the others would show any event that came after it.
    Steps(3);

    ASSERT_EQ(groundLog->Count("exit"), 1);
    const PhEvent& exit = groundLog->events.back();
    EXPECT_EQ(exit.what, "exit");
    // Compares addresses only, as the ball may no longer exist after the destroying cases.
    EXPECT_EQ(exit.other, ball) << "the collider that left, readable during the callback";
    bool destroyed = action == Action::DestroyCollider || action == Action::DestroyObject;
    EXPECT_EQ(exit.otherDestroyed, destroyed);
    // Enters, stays and one exit must make up the whole log.
    EXPECT_EQ(groundLog->events.size(), static_cast<size_t>(groundLog->Count("enter") + groundLog->Count("stay") + 1))
        << "nothing after the exit";
  }
}

// Handlers that tear things down in the middle of a dispatch must not hurt later deliveries.
TEST_F(PhysicsTest, HandlersMayDestroyDeactivateOrResetTheSceneMidDispatch) {
  enum class Action { DestroyOther, DeactivateOther, ResetScene };
  for (Action action : {Action::DestroyOther, Action::DeactivateOther, Action::ResetScene}) {
    SCOPED_TRACE(static_cast<int>(action));
    Engine local;
    EdgeCollider2D* ground = Ground();
    auto* groundLog = ground->gameObject()->AddComponent<PhRecorder>();
    // Set on the ground's recorder, so c.gameObject() is the ball that has just landed. It
    // captures local by reference and runs only while that engine is ticking.
    groundLog->onEnter = [action, &local](const Collision2D& c) {
      if (action == Action::DestroyOther) Destroy(c.gameObject());
      if (action == Action::DeactivateOther) c.gameObject()->SetActive(false);
      if (action == Action::ResetScene) local.scenes().ResetActiveScene();
    };
    int ballEnters = 0;  // balls may be gone: count outside them
    // Three balls land together, so the first handler call acts while the enters of the others are
    // still to be delivered.
    for (int i = 0; i < 3; ++i) {
      auto* ball = Ball({static_cast<float>(i), 0.3f});
      ball->gameObject()->AddComponent<PhRecorder>()->onEnter = [&ballEnters](const Collision2D&) { ++ballEnters; };
    }
    Steps(20);

    if (action == Action::ResetScene) {
      EXPECT_TRUE(local.scenes().activeScene()->roots().empty());
      continue;  // every recorder is gone with the scene; surviving the frame is the test
    }
    // Each contact begins and is broken by its own handler, giving three enters, three exits and
    // no stay. A destroyed ball still hears its own enter, so ballEnters is 3 there, while a
    // deactivated one hears nothing.
    EXPECT_EQ(groundLog->Count("enter"), 3);
    EXPECT_EQ(groundLog->Count("exit"), 3);
    EXPECT_EQ(groundLog->Count("stay"), 0);
    // The ground is older, so it hears first: a ball it deactivated hears nothing.
    EXPECT_EQ(ballEnters, action == Action::DestroyOther ? 3 : 0);
  }
}

// --- Freezing -------------------------------------------------------------------------------

TEST_F(PhysicsTest, FreezeAllKeepsTheContactAliveAndThePositionFixed) {
  EdgeCollider2D* ground = Ground();
  // The box is 1 by 1 by default, so it falls 0.1 and rests with its centre near 0.5.
  auto* box = Body<BoxCollider2D>("Box", {0.f, 0.6f});
  auto* log = box->gameObject()->AddComponent<PhRecorder>();
  Rigidbody2D* rb = BodyOf(box);
  Steps(50);
  ASSERT_EQ(log->Count("enter"), 1);
  const Vector2 rest = rb->position();

  rb->SetConstraints(RigidbodyConstraints2D::FreezeAll);
  for (int i = 0; i < 50; ++i) {
    rb->AddForce({40.f, 0.f});  // pushes that must not move it
    Steps(1);
  }
  // Exact equality on purpose: a frozen body must not drift even by a rounding error over the 50
  // pushes.
  EXPECT_EQ(rb->position().x, rest.x);
  EXPECT_EQ(rb->position().y, rest.y);
  EXPECT_NEAR(rb->rotation(), 0.f, 1e-6f);
  EXPECT_TRUE(rb->IsTouching(ground));
  EXPECT_TRUE(box->IsTouching(ground));

  rb->SetConstraints(RigidbodyConstraints2D::None);
  Steps(50);
  // Still the enter from the first landing. Had freezing or unfreezing rebuilt the contact, a
  // second enter or an exit would show up.
  EXPECT_EQ(log->Count("enter"), 1) << "the contact lived through the freeze";
  EXPECT_EQ(log->Count("exit"), 0);
  EXPECT_NEAR(rb->position().y, rest.y, 0.01f) << "still resting, not fallen through";
}

TEST_F(PhysicsTest, EachConstraintHoldsItsAxisOnly) {
  // Holds the flags to set and which of the three motions they must stop.
  struct Case { int32_t flags; bool xHeld, yHeld, rotationHeld; };
  using K = RigidbodyConstraints2D;
  for (Case c : {Case{K::FreezePositionX, true, false, false}, Case{K::FreezePositionY, false, true, false},
                 Case{K::FreezeRotation, false, false, true}, Case{K::FreezePosition, true, true, false},
                 Case{K::FreezeAll, true, true, true}}) {
    SCOPED_TRACE(c.flags);
    Engine local;
    auto* box = Body<BoxCollider2D>("Box", {1.f, 5.f});
    Rigidbody2D* rb = BodyOf(box);
    // Every axis gets some speed, so a free axis is bound to leave its start: after 0.5 s, x has
    // moved 1.5, y is about 0.7 higher despite gravity, and the box has turned by 45 degrees.
    rb->SetVelocity({3.f, 4.f});
    rb->SetAngularVelocity(90.f);
    // Set after the velocities, so a held axis also has to ignore speed it already had.
    rb->SetConstraints(c.flags);
    Steps(25);
    // Compares two truths, so the test fails when a held axis moves and also when a free one does
    // not.
    EXPECT_EQ(rb->position().x == 1.f, c.xHeld);
    EXPECT_EQ(rb->position().y == 5.f, c.yHeld);
    EXPECT_EQ(std::fabs(rb->rotation()) < 1e-4f, c.rotationHeld);
    EXPECT_EQ(box->transform().position().x == 1.f, c.xHeld) << "the transform shows the held value";
  }
}

// --- Colliders changing bodies -------------------------------------------------------------

TEST_F(PhysicsTest, AChildBodyTakesItsCollidersAndGivesThemBackWhenRemoved) {
  enum class Removal { Disable, Destroy };
  for (Removal removal : {Removal::Disable, Removal::Destroy}) {
    SCOPED_TRACE(removal == Removal::Disable ? "disable" : "destroy");
    Engine local;
    Physics2D::SetGravity({0.f, 0.f});
    GameObject* car = GameObject::Create("Car");
    auto* carBody = car->AddComponent<Rigidbody2D>();
    carBody->SetMass(10.f);
    car->AddComponent<BoxCollider2D>()->SetSize({2.f, 0.5f});
    std::vector<CircleCollider2D*> wheels = Wheels(car, -0.6f);  // clear of the box: free, they would collide
    Steps(1);
    // The box and the two wheels, one shape each.
    EXPECT_EQ(carBody->attachedColliderCount(), 3);
    EXPECT_EQ(carBody->shapeCount(), 3);
    EXPECT_EQ(wheels[0]->attachedRigidbody(), carBody);
    carBody->SetVelocity({5.f, 0.f});
    Steps(1);

    // The wheel flies off: it keeps the car's velocity, then goes its own way.
    GameObject* wheel = wheels[0]->gameObject();
    // A body on the child takes the wheel's collider away from the car's body. The tests run a
    // step after such a change before they check where the shapes went.
    auto* wheelBody = wheel->AddComponent<Rigidbody2D>();
    Steps(1);
    EXPECT_EQ(carBody->attachedColliderCount(), 2);
    EXPECT_EQ(carBody->shapeCount(), 2);
    EXPECT_EQ(wheelBody->shapeCount(), 1);
    EXPECT_EQ(wheels[0]->attachedRigidbody(), wheelBody);
    EXPECT_EQ(wheels[1]->attachedRigidbody(), carBody);
    EXPECT_NEAR(wheelBody->velocity().x, 5.f, 1e-3f);
    // Straight down at 6 for 25 steps, or 0.5 s, makes 3 units. The car drives on at 5 meanwhile,
    // so a wheel still tied to it would drift in x.
    wheelBody->SetVelocity({0.f, -6.f});
    const Vector3 wheelStart = wheel->transform().position();
    Steps(25);
    Vector3 flown = wheel->transform().position();
    EXPECT_NEAR(flown.x, wheelStart.x, 1e-3f) << "its world pose is its own, not the car's";
    EXPECT_NEAR(flown.y, wheelStart.y - 3.f, 1e-3f);
    EXPECT_NEAR(carBody->velocity().x, 5.f, 1e-3f);
    EXPECT_NEAR(carBody->position().y, 0.f, 1e-4f);
    // The mass was set by hand, so losing a wheel must not change it.
    EXPECT_FLOAT_EQ(carBody->mass(), 10.f);

    // Destroy takes only the body component here. The wheel object and its collider remain, and
    // with no enabled body of its own the wheel goes back to the nearest body above it, the car's.
    removal == Removal::Disable ? wheelBody->SetEnabled(false) : Destroy(wheelBody);
    Steps(1);
    EXPECT_EQ(carBody->attachedColliderCount(), 3);
    EXPECT_EQ(carBody->shapeCount(), 3);
    EXPECT_EQ(wheels[0]->attachedRigidbody(), carBody);
  }
}

TEST_F(PhysicsTest, ShapesChangedInPlaceKeepTheirContacts) {
  // A spun wheel object and an edge moved with the same point count are the same shapes
  // to Box2D: resting bodies must not see exit and enter again.
  EdgeCollider2D* ground = Ground();
  auto* groundLog = ground->gameObject()->AddComponent<PhRecorder>();
  GameObject* car = GameObject::Create("Car");
  // The wheels' lowest points are at 0.7 - 0.4 - 0.3 = 0, so both touch the ground from the start
  // and give the two enters.
  car->transform().SetPosition({0.f, 0.7f});
  car->AddComponent<Rigidbody2D>();
  std::vector<CircleCollider2D*> wheels = Wheels(car, -0.4f);
  Steps(30);
  ASSERT_EQ(groundLog->Count("enter"), 2);
  for (int i = 0; i < 30; ++i) {
    // A circle centred on its own object looks the same at every angle, so the turn gives no
    // reason to rebuild the shape.
    for (CircleCollider2D* w : wheels) w->transform().Rotate(10.f);
    Steps(1);
  }
  ground->SetPoints({{-20.f, 0.05f}, {20.f, 0.05f}});
  Steps(30);
  EXPECT_EQ(groundLog->Count("enter"), 2);
  EXPECT_EQ(groundLog->Count("exit"), 0);
  EXPECT_NEAR(car->GetComponent<Rigidbody2D>()->position().y, 0.7f + 0.05f, 0.02f) << "lifted with the edge";
}

// --- Shapes ---------------------------------------------------------------------------------

struct Outline { const char* name; std::vector<Vector2> points; size_t maxPieces; };  // 0 pieces: degenerate

// Follows a ray from p to the right and flips inside at each edge it crosses, so an odd number of
// crossings means inside, whichever way the outline winds. An edge counts only when its ends lie
// on different sides of p.y, which counts a shared corner once and skips level edges, whose zero
// height would be a division by zero.
bool PointInOutline(Vector2 p, const std::vector<Vector2>& poly) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      inside = !inside;
  return inside;
}

// A point is inside when it lies on the left of every edge, which holds only for a convex piece
// listed counter-clockwise. The small tolerance accepts points on the border.
bool PointInConvex(Vector2 p, const std::vector<Vector2>& ccw) {
  for (size_t i = 0; i < ccw.size(); ++i) {
    Vector2 a = ccw[i], b = ccw[(i + 1) % ccw.size()];
    if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < -1e-6f) return false;
  }
  return true;
}

TEST_F(PhysicsTest, DecompositionGivesSmallConvexPiecesThatTileTheOutline) {
  // A bar 10 wide and 3 high with ten notches cut from the top down to y = 1. The loop runs from
  // right to left to keep the outline counter-clockwise, and each notch is 0.5 wide, as from x =
  // 9.75 to 9.25.
  std::vector<Vector2> comb = {{0, 0}, {10, 0}, {10, 3}};
  for (float tooth = 9; tooth >= 0; --tooth)
    comb.insert(comb.end(), {{tooth + 0.75f, 3}, {tooth + 0.75f, 1}, {tooth + 0.25f, 1}, {tooth + 0.25f, 3}});
  comb.push_back({0, 3});
  // Convex already, but its 12 corners exceed the limit of 8 for a piece, so it must still be cut
  // in two.
  std::vector<Vector2> circle12;
  for (int i = 0; i < 12; ++i) circle12.push_back({std::cos(i * math::kPi / 6), std::sin(i * math::kPi / 6)});
  // Ten corners 36 degrees apart, alternating between radius 1 and 0.4. The five inner corners are
  // the ones that force cuts.
  std::vector<Vector2> star;
  for (int i = 0; i < 10; ++i)
    star.push_back(Vector2{std::cos(i * math::kPi / 5), std::sin(i * math::kPi / 5)} * (i % 2 ? 0.4f : 1.f));
  // The piece counts are upper limits, not exact results. The same U appears in both windings and
  // again with redundant points, and all three have to stay within the same limit.
  const std::vector<Outline> outlines = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
      {"L", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, 2},
      {"U", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 3},
      {"U clockwise", {{0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 3}, {3, 3}, {3, 0}, {0, 0}}, 3},
      {"U with repeats, collinear and closing points",
       {{0, 0}, {1.5f, 0}, {3, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 2}, {1, 3}, {0, 3}, {0, 0}}, 3},
      {"comb", comb, 30},
      {"convex 12-gon", circle12, 2},
      {"star", star, 6},
      {"all collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 0},
      {"two points", {{0, 0}, {1, 1}}, 0},
      {"zero-area spike", {{0, 0}, {2, 0}, {1, 0}}, 0},
  };
  for (const Outline& o : outlines) {
    SCOPED_TRACE(o.name);
    // The 8 is the largest number of corners a piece may have, which is also Box2D's default limit
    // for a polygon.
    auto pieces = DecomposeConvex(o.points, 8);
    if (o.maxPieces == 0) {
      EXPECT_TRUE(pieces.empty());
      continue;
    }
    ASSERT_FALSE(pieces.empty());
    EXPECT_LE(pieces.size(), o.maxPieces);
    float area = 0.f;
    for (const auto& piece : pieces) {
      EXPECT_GE(piece.size(), 3u);
      EXPECT_LE(piece.size(), 8u);
      for (size_t i = 0; i < piece.size(); ++i) {
        // Two edges in a row must not turn right. The slightly negative limit lets straight runs
        // of points pass despite rounding.
        Vector2 a = piece[i], b = piece[(i + 1) % piece.size()], c = piece[(i + 2) % piece.size()];
        EXPECT_GE((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x), -1e-5f) << "convex, counter-clockwise";
      }
      area += PolygonArea(piece);
    }
    // Equal area, together with the sampling below, rules out gaps and overlaps. fabs is needed
    // because the outlines come in both windings.
    EXPECT_NEAR(area, std::fabs(PolygonArea(o.points)), 1e-4f * std::fabs(PolygonArea(o.points)));
    // Sample points: inside the outline means inside exactly one piece.
    for (float x = -1.f; x <= 10.f; x += 0.1373f)
      for (float y = -1.f; y <= 3.f; y += 0.1291f) {
        // Counts the pieces that hold the sample: 0 inside the outline would be a gap and 2 an
        // overlap. A sample right on a cut would also count twice, so the grid must miss the cuts.
        int in = 0;
        for (const auto& piece : pieces) in += PointInConvex({x, y}, piece);
        EXPECT_EQ(in, PointInOutline({x, y}, o.points) ? 1 : 0) << x << ", " << y;
      }
  }
}

TEST_F(PhysicsTest, AConcavePolygonCollidesLikeItsOutlineNotItsHull) {
  // Rests on the notch floor plus the ball's radius; the hull would hold it higher.
  struct Case { const char* name; std::vector<Vector2> outline; Vector2 drop; float restY; };
  // Both floors are at y = 1, so a ball of radius 0.3 rests at 1.3. The U's hull would stop it at
  // 3.3, and the L's hull has a slanted side that passes x = 2.2 at y = 1.8.
  const std::vector<Case> cases = {
      {"U", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, {1.5f, 5.f}, 1.3f},
      {"L", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, {2.2f, 5.f}, 1.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine local;
    auto* shape = GameObject::Create("Piece")->AddComponent<PolygonCollider2D>();
    shape->SetPath(c.outline);
    auto* ball = Ball(c.drop, 0.3f);
    Steps(150);
    EXPECT_GE(shape->shapeCount(), 2);
    EXPECT_NEAR(BodyOf(ball)->position().y, c.restY, 0.03f);
  }
}

TEST_F(PhysicsTest, GeometryFollowsTheLossyScale) {
  // The scales multiply down the hierarchy: a parent of 2 and a child of 1.5 give 3, so the radius
  // is 0.5 × 3 = 1.5. With a parent scaled 1 by 3, the larger 3 counts, and the circle stays a
  // circle.
  struct Case { Vector3 parentScale, childScale; float restY; };  // radius 0.5 times the larger of x and y
  for (Case c : {Case{{1, 1, 1}, {1, 1, 1}, 0.5f}, Case{{1, 1, 1}, {2, 2, 1}, 1.f}, Case{{2, 2, 1}, {1.5f, 1.5f, 1}, 1.5f},
                 Case{{1, 3, 1}, {1, 1, 1}, 1.5f}}) {
    SCOPED_TRACE(c.restY);
    Engine local;
    Ground();
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().SetLocalScale(c.parentScale);
    GameObject* ball = GameObject::Create("Ball", &parent->transform());
    ball->transform().SetLocalScale(c.childScale);
    // A world position, 0.2 above the expected rest, whatever the parent's scale.
    ball->transform().SetPosition({0.f, c.restY + 0.2f});
    ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<CircleCollider2D>();
    Steps(60);
    EXPECT_NEAR(ball->transform().position().y, c.restY, 0.02f);
    // Half the scale means half the radius, so the ball must sink to half its height. A shape that
    // kept its first size would hold it up.
    ball->transform().SetLocalScale(ball->transform().localScale() * 0.5f);
    Steps(60);
    EXPECT_NEAR(ball->transform().position().y, c.restY * 0.5f, 0.02f) << "rescaled at run time";
  }
}

TEST_F(PhysicsTest, EdgeSidesCollideAsDeclared) {
  // Only a one-sided line met from below lets the ball through.
  struct Case { bool oneSided; bool fromBelow; bool blocked; };
  for (Case c : {Case{false, false, true}, Case{false, true, true}, Case{true, false, true}, Case{true, true, false}}) {
    SCOPED_TRACE(std::string(c.oneSided ? "one-sided" : "two-sided") + (c.fromBelow ? " from below" : " from above"));
    Engine local;
    Physics2D::SetGravity({0.f, 0.f});
    Ground()->SetOneSided(c.oneSided);  // drawn left to right: its top is the colliding side
    auto* ball = Ball({0.f, c.fromBelow ? -1.f : 1.f});
    BodyOf(ball)->SetVelocity({0.f, c.fromBelow ? 4.f : -4.f});
    Steps(30);
    float y = BodyOf(ball)->position().y;
    // Blocked means that the ball is still on the side it came from, whether it rests there or
    // bounced back.
    EXPECT_EQ(c.fromBelow ? y < 0.f : y > 0.f, c.blocked) << y;
  }
}

// --- Body-less colliders follow their transform -------------------------------------------

TEST_F(PhysicsTest, ABodylessColliderMovedByItsTransformCarriesOrPushesWithoutVelocity) {
  struct Case { const char* name; Vector2 platformAt, platformSize, boxAt, move, expectedBox; };
  // The platform moves 50 × 0.02 = 1 unit in both rows. Lifted, the box goes from 0.75 to 1.75.
  // Pushed, it waits until a gap of 0.25 has closed and so moves only 0.75.
  const std::vector<Case> cases = {
      {"lifts", {0, 0}, {4, 0.5f}, {0, 0.75f}, {0, 0.02f}, {0, 1.75f}},
      {"pushes", {-1.f, 1.f}, {0.5f, 2.f}, {0, 0.5f}, {0.02f, 0}, {0.75f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine local;
    EdgeCollider2D* ground = Ground(0.f, 20.f);
    // None of the three surfaces has friction, so the ground does not hold the box back and the
    // platform does not drag it along.
    ground->SetMaterial({0.f, 0.f});
    GameObject* platform = GameObject::Create("Platform");
    platform->transform().SetPosition(c.platformAt);
    auto* platformShape = platform->AddComponent<BoxCollider2D>();
    platformShape->SetSize(c.platformSize);
    platformShape->SetMaterial({0.f, 0.f});
    auto* box = Body<BoxCollider2D>("Box", c.boxAt);
    box->SetMaterial({0.f, 0.f});
    Rigidbody2D* rb = BodyOf(box);
    Steps(20);
    rb->Sleep();  // moving the platform must wake it
    ASSERT_TRUE(rb->IsSleeping());
    // The highest speed seen during the move. The platform travels 0.02 in a step of 0.02 s, which
    // would be a speed of 1 if it were passed on, far above the 0.3 allowed below.
    float fastest = 0.f;
    for (int i = 0; i < 50; ++i) {
      platform->transform().Translate(c.move);
      Steps(1);
      fastest = std::max(fastest, rb->velocity().Magnitude());
    }
    Steps(10);
    EXPECT_NEAR(rb->position().x, c.expectedBox.x, 0.03f);
    EXPECT_NEAR(rb->position().y, c.expectedBox.y, 0.03f);
    EXPECT_LT(fastest, 0.3f) << "moved by position correction, not given the platform's speed";
    EXPECT_EQ(platformShape->attachedRigidbody(), nullptr);
  }
}

TEST_F(PhysicsTest, ABodylessColliderFollowsRotationAndReparenting) {
  GameObject* piece = GameObject::Create("Piece");
  // Lying flat, the bar reaches only 0.1 above its centre; turned by 90 degrees it reaches 2, so
  // the point at y = 1.5 is then covered.
  piece->AddComponent<BoxCollider2D>()->SetSize({4.f, 0.2f});
  Steps(1);
  EXPECT_EQ(Physics2D::OverlapPoint({0.f, 1.5f}), nullptr);
  piece->transform().SetRotation(90.f);
  // The changed transform is taken over during the step, so the query comes after it.
  Steps(1);
  EXPECT_NE(Physics2D::OverlapPoint({0.f, 1.5f}), nullptr) << "the track piece turned with its transform";

  // Moved under a body, it becomes one of its shapes.
  GameObject* car = GameObject::Create("Car");
  auto* body = car->AddComponent<Rigidbody2D>();
  body->SetGravityScale(0.f);
  // Until now the bar had no body above it. The new parent's body has to take its shape over
  // without the collider being added again.
  piece->transform().SetParent(&car->transform());
  Steps(1);
  EXPECT_EQ(piece->GetComponent<Collider2D>()->attachedRigidbody(), body);
  EXPECT_EQ(body->shapeCount(), 1);
}

// --- Units and integration -------------------------------------------------------------

TEST_F(PhysicsTest, AngularVelocityIsInDegreesPerSecond) {
  for (float degreesPerSecond : {90.f, -180.f, 45.f}) {
    SCOPED_TRACE(degreesPerSecond);
    Engine local;
    auto* box = Body<BoxCollider2D>("Box", {0.f, 0.f});
    Rigidbody2D* rb = BodyOf(box);
    rb->SetGravityScale(0.f);
    // Any drag would slow the spin and spoil the sum of one second times the speed.
    rb->SetAngularDrag(0.f);
    rb->SetAngularVelocity(degreesPerSecond);
    EXPECT_NEAR(rb->angularVelocity(), degreesPerSecond, 1e-3f);
    Steps(50);  // one second
    // The body's own angle is compared as it adds up, while the transform's is compared after
    // wrapping.
    EXPECT_NEAR(rb->rotation(), degreesPerSecond, 1e-2f);
    EXPECT_NEAR(box->transform().rotation(), math::WrapDegrees(degreesPerSecond), 1e-2f);
  }
}

TEST_F(PhysicsTest, DragDividesVelocityByOnePlusStepTimesDragEachStep) {
  for (float drag : {0.f, 0.5f, 2.f, 10.f}) {
    SCOPED_TRACE(drag);
    Engine local;
    Rigidbody2D* rb = BodyOf(Body<CircleCollider2D>("Ball", {0.f, 0.f}));
    rb->SetGravityScale(0.f);
    rb->SetLinearDrag(drag);
    rb->SetAngularDrag(drag);
    rb->SetVelocity({10.f, 0.f});
    rb->SetAngularVelocity(100.f);
    Steps(10);
    // The division is repeated each step. For a drag of 2 the factor is 1.04 to the power of 10,
    // about 1.48, which leaves 10 / 1.48 ≈ 6.76.
    const float factor = std::pow(1.f + static_cast<float>(kStep) * drag, 10.f);
    EXPECT_NEAR(rb->velocity().x, 10.f / factor, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity(), 100.f / factor, 1e-3f);
  }
}

TEST_F(PhysicsTest, MassScalesForcesAndShapesSetInertia) {
  struct Case { float mass; Vector2 impulse, force; };  // the force acts for one step
  for (Case c : {Case{1.f, {2.f, 0.f}, {0.f, 50.f}}, Case{4.f, {2.f, 0.f}, {0.f, 50.f}}, Case{0.5f, {0.f, -3.f}, {10.f, 0.f}}}) {
    SCOPED_TRACE(c.mass);
    Engine local;
    auto* box = Body<BoxCollider2D>("Box", {0.f, 0.f});
    box->SetSize({2.f, 1.f});
    Rigidbody2D* rb = BodyOf(box);
    rb->SetGravityScale(0.f);
    rb->SetMass(c.mass);
    // A solid box has m(w² + h²) / 12, so a mass of 4 gives 4 × 5 / 12 ≈ 1.67.
    EXPECT_NEAR(rb->inertia(), c.mass * (4.f + 1.f) / 12.f, 1e-4f) << "a 2×1 box's, scaled to the mass";
    // An impulse changes the velocity at once, so the checks below need no step.
    rb->AddForce(c.impulse, ForceMode2D::Impulse);
    EXPECT_NEAR(rb->velocity().x, c.impulse.x / c.mass, 1e-5f);
    EXPECT_NEAR(rb->velocity().y, c.impulse.y / c.mass, 1e-5f);
    // A plain force acts over the next step instead: 50 × 0.02 / 1 = 1 for a mass of 1, and 0.25
    // for a mass of 4.
    rb->AddForce(c.force);
    Steps(1);
    Vector2 expected = c.impulse / c.mass + c.force * (static_cast<float>(kStep) / c.mass);
    EXPECT_NEAR(rb->velocity().x, expected.x, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, expected.y, 1e-4f);
    // Off-centre, the same push turns it: τ = r × F.
    rb->SetVelocity({0.f, 0.f});
    rb->AddForceAtPosition({0.f, 1.f}, rb->worldCenterOfMass() + Vector2{1.f, 0.f}, ForceMode2D::Impulse);
    // One unit of impulse at an arm of 1 gives a spin of 1 / inertia in radians. For a mass of 1
    // the inertia is 5/12, so that is 2.4 rad/s, or about 137.5 degrees per second. The earlier
    // pushes went through the centre and left no spin behind.
    EXPECT_NEAR(rb->angularVelocity(), math::kRad2Deg * 1.f / rb->inertia(), 1e-2f);
  }
}

// --- Interpolation --------------------------------------------------------------------------

TEST_F(PhysicsTest, InterpolationChangesTheDrawnPoseOnlyBetweenPreAndPostRender) {
  Physics2D::SetGravity({0.f, 0.f});
  auto* smooth = Body<CircleCollider2D>("Smooth", {0.f, 0.f});
  auto* plain = Body<CircleCollider2D>("Plain", {0.f, 5.f});
  Rigidbody2D* smoothBody = BodyOf(smooth);
  smoothBody->SetInterpolation(true);
  // Both bodies move alike, so interpolation is the only difference between the two.
  for (Rigidbody2D* rb : {smoothBody, BodyOf(plain)}) rb->SetVelocity({3.f, 0.f});

  // Reads the transform as game code sees it in LateUpdate, before the drawn pose is put in.
  struct Probe : Component {
    float lateX = 0.f;
    void LateUpdate() override { lateX = transform().position().x; }
  };
  auto* probe = smooth->gameObject()->AddComponent<Probe>();
  float drawnSmooth = 0.f, drawnPlain = 0.f;
  // Runs in the Render slot, so it sees the poses as drawn. The lambda holds references to this
  // test's locals, which is fine only because no frame runs after the test body ends.
  engine.AddHook(FrameSlot::Render, [&] {
    drawnSmooth = smooth->transform().position().x;
    drawnPlain = plain->transform().position().x;
  });

  // A frame of 1/60 s is shorter than a step of 0.02 s, so some frames run no step and the
  // leftover time keeps changing. That leftover is what the blend depends on.
  engine.Frame(1.0 / 60.0);
  engine.Frame(1.0 / 60.0);  // past the first step, so there are two poses to blend
  int differed = 0;
  for (int frame = 0; frame < 30; ++frame) {
    engine.Frame(1.0 / 60.0);
    const float simulated = smoothBody->position().x;
    // One step behind at most: the pose between the last two steps, by the leftover time.
    const float alpha = static_cast<float>((Time::time() - Time::fixedTime()) / kStep);
    // The drawn pose lags by the part of a step that is still missing: with alpha at 0.25 that is
    // 3 × 0.02 × 0.75 = 0.045 units.
    EXPECT_NEAR(drawnSmooth, simulated - 3.f * static_cast<float>(kStep) * (1.f - alpha), 1e-4f);
    EXPECT_FLOAT_EQ(drawnPlain, BodyOf(plain)->position().x);
    EXPECT_FLOAT_EQ(probe->lateX, simulated) << "logic reads the simulated pose";
    EXPECT_FLOAT_EQ(smooth->transform().position().x, simulated) << "restored after rendering";
    differed += std::fabs(drawnSmooth - simulated) > 1e-3f;
  }
  // Without this the loop would also pass if the drawn pose equalled the simulated one in every
  // frame.
  EXPECT_GT(differed, 10);
}

// --- Materials ------------------------------------------------------------------------------

TEST_F(PhysicsTest, MaterialsMixFrictionAsTheGeometricMeanAndBouncinessAsTheMaximum) {
  // The mixed value is the square root of the product, so 1 and 0.25 give 0.5, and a 0 on either
  // side gives 0.
  struct Slide { float box, ground, mixed; };
  for (Slide s : {Slide{0.4f, 0.4f, 0.4f}, Slide{1.f, 0.25f, 0.5f}, Slide{0.f, 1.f, 0.f}}) {
    SCOPED_TRACE(s.mixed);
    Engine local;
    Ground()->SetMaterial({s.ground, 0.f});
    auto* box = Body<BoxCollider2D>("Box", {0.f, 0.5f});
    box->SetMaterial({s.box, 0.f});
    Steps(10);
    BodyOf(box)->SetVelocity({5.f, 0.f});
    Steps(10);
    // Friction slows the box by mixed × 9.81 for 10 steps, or 0.2 s. With 0.5 that leaves 5 - 0.98
    // ≈ 4.02.
    EXPECT_NEAR(BodyOf(box)->velocity().x, 5.f - s.mixed * 9.81f * 0.2f, 0.05f);
  }
  struct Bounce { float ball, ground; bool bounces; };
  for (Bounce b : {Bounce{0.8f, 0.f, true}, Bounce{0.f, 0.8f, true}, Bounce{0.f, 0.f, false}}) {
    SCOPED_TRACE(std::to_string(b.ball) + " on " + std::to_string(b.ground));
    Engine local;
    Ground()->SetMaterial({0.4f, b.ground});
    // The ball's lowest point starts 2 units above the ground.
    auto* ball = Ball({0.f, 2.25f});
    ball->SetMaterial({0.4f, b.ball});
    float peakAfterLanding = 0.f;
    bool landed = false;
    for (int i = 0; i < 100; ++i) {
      Steps(1);
      landed = landed || ball->IsTouching();
      // Heights count only after the first touch, or the drop itself would be the peak. Taking off
      // the radius of 0.25 measures from the ball's lowest point.
      if (landed) peakAfterLanding = std::max(peakAfterLanding, BodyOf(ball)->position().y - 0.25f);
    }
    ASSERT_TRUE(landed);
    EXPECT_EQ(peakAfterLanding > 0.5f, b.bounces) << peakAfterLanding;  // 0.8 from 2 m: about 1.3 m
  }
  // A shared material edited at run time reaches every collider using it.
  PhysicsMaterial2D ice{1.f, 0.f};  // outlives the colliders using it
  Engine local;
  EdgeCollider2D* ground = Ground();
  ground->SetSharedMaterial(&ice);
  std::vector<Rigidbody2D*> boxes;
  for (float x : {-3.f, 3.f}) {
    auto* box = Body<BoxCollider2D>("Box", {x, 0.5f});
    box->SetSharedMaterial(&ice);
    boxes.push_back(BodyOf(box));
  }
  Steps(10);
  // Changed in the shared object without telling any collider, so the world has to notice the new
  // value by itself.
  ice.friction = 0.f;
  for (Rigidbody2D* rb : boxes) rb->SetVelocity({4.f, 0.f});
  // With the old friction of 1 the boxes would lose up to 9.81 × 0.5 ≈ 4.9 and come to a stop, so
  // keeping a speed of 4 proves that the edit arrived.
  Steps(25);
  for (Rigidbody2D* rb : boxes) EXPECT_NEAR(rb->velocity().x, 4.f, 1e-3f);
  ground->SetSharedMaterial(nullptr);
  EXPECT_EQ(ground->material(), ice) << "keeps the shared values";
}

// --- Queries --------------------------------------------------------------------------------

TEST_F(PhysicsTest, RaycastsAndOverlapsSeeWhatTheFilterAllows) {
  EdgeCollider2D* ground = Ground();
  ground->gameObject()->SetTag("Ground");
  GameObject* coin = GameObject::Create("Coin");
  coin->SetTag("Coin");
  coin->transform().SetPosition({0.f, 2.f});
  auto* coinShape = coin->AddComponent<CircleCollider2D>();
  coinShape->SetTrigger(true);
  // Kinematic, so gravity does not act on it. It spans 2.5 to 3.5 in x and 0 to 1 in y.
  auto* box = Body<BoxCollider2D>("Box", {3.f, 0.5f}, RigidbodyType2D::Kinematic);

  struct RayCase { const char* name; Vector2 origin, direction; float distance; QueryFilter2D filter;
                   Collider2D* expected; float expectedDistance; Vector2 expectedNormal; };
  // The coin's top is at 2.5 and the box's at 1, so rays from y = 5 travel 2.5 and 4. One
  // direction has a length of 3, which must not scale the distance. Rows that expect null leave
  // their distance and normal unused.
  const std::vector<RayCase> rays = {
      {"down to the ground", {0, 5}, {0, -1}, 100.f, {}, ground, 5.f, {0, 1}},
      {"triggers on request", {0, 5}, {0, -3}, 100.f, {.includeTriggers = true}, coinShape, 2.5f, {0, 1}},
      {"tag filter", {0, 5}, {0, -1}, 100.f, {.tag = "Ground", .includeTriggers = true}, ground, 5.f, {0, 1}},
      {"unknown tag", {0, 5}, {0, -1}, 100.f, {.tag = "Nothing"}, nullptr, 0.f, {}},
      {"too short", {0, 5}, {0, -1}, 4.f, {}, nullptr, 0.f, {}},
      {"from below, two-sided", {0, -5}, {0, 1}, 100.f, {}, ground, 5.f, {0, -1}},
      {"onto the box", {3, 5}, {0, -1}, 100.f, {}, box, 4.f, {0, 1}},
      {"ignoring the box's body", {3, 5}, {0, -1}, 100.f, {.ignoreBody = BodyOf(box)}, ground, 5.f, {0, 1}},
  };
  // No step has run in this test, so the queries must see colliders that were only just created.
  for (const RayCase& r : rays) {
    SCOPED_TRACE(r.name);
    RaycastHit2D hit = Physics2D::Raycast(r.origin, r.direction, r.distance, r.filter);
    EXPECT_EQ(hit.collider, r.expected);
    if (!hit) continue;
    EXPECT_NEAR(hit.distance, r.expectedDistance, 0.02f);
    EXPECT_NEAR(hit.normal.x, r.expectedNormal.x, 1e-4f);
    EXPECT_NEAR(hit.normal.y, r.expectedNormal.y, 1e-4f);
    // The hit point must lie on the ray at the reported distance.
    EXPECT_NEAR(Vector2::Distance(hit.point, r.origin + r.direction.Normalized() * hit.distance), 0.f, 1e-3f);
  }
  EXPECT_EQ(Physics2D::RaycastAll({0, 5}, {0, -1}, 100.f, {.includeTriggers = true}).size(), 2u)
      << "the coin, then the ground once though it is two-sided";

  EXPECT_EQ(Physics2D::OverlapCircle({3.f, 0.5f}, 0.1f), box);
  EXPECT_EQ(Physics2D::OverlapCircle({0.f, 1.f}, 0.1f), nullptr);
  // The line has no inside, but the circle reaches from -0.05 to 0.15 and so crosses it.
  EXPECT_EQ(Physics2D::OverlapCircle({0.f, 0.05f}, 0.1f), ground) << "edges count when crossed";
  EXPECT_EQ(Physics2D::OverlapCircle({0.f, 2.f}, 0.1f), nullptr) << "triggers only on request";
  // The ground, the box and the coin, the last only because triggers are asked for.
  EXPECT_EQ(Physics2D::OverlapCircleAll({1.5f, 0.5f}, 3.f, {.includeTriggers = true}).size(), 3u);
  EXPECT_EQ(Physics2D::OverlapPoint({3.f, 0.5f}), box);
  EXPECT_TRUE(box->bounds().Contains({3.4f, 0.9f}));
  EXPECT_FALSE(box->bounds().Contains({3.6f, 0.5f}));
}

// --- Kinematic moves, fields, the world itself -----------------------------------------

TEST_F(PhysicsTest, KinematicMovePositionArrivesInOneStepAndPushes) {
  // The pusher's edge at 0.5 and the ball's at 0.75 leave a gap of 0.25, which the first five
  // moves of 0.05 close. The other five push.
  Physics2D::SetGravity({0.f, 0.f});
  auto* pusher = Body<BoxCollider2D>("Pusher", {0.f, 0.f}, RigidbodyType2D::Kinematic);
  auto* ball = Ball({1.f, 0.f});
  Rigidbody2D* kb = BodyOf(pusher);
  for (int i = 1; i <= 10; ++i) {
    kb->MovePosition({0.05f * static_cast<float>(i), 0.f});
    Steps(1);
    EXPECT_NEAR(kb->position().x, 0.05f * static_cast<float>(i), 1e-5f);
    // The move itself amounts to 0.05 / 0.02 = 2.5 units a second, but velocity() must read zero
    // afterwards or the pusher would coast on.
    EXPECT_NEAR(kb->velocity().x, 0.f, 1e-6f) << "the move's speed is not left behind";
  }
  EXPECT_GT(BodyOf(ball)->velocity().x, 1.f) << "pushed with the pusher's speed";
  EXPECT_NEAR(pusher->transform().position().x, 0.5f, 1e-5f);
}

TEST_F(PhysicsTest, PrefabFieldsSetTheBodyAndItsShapes) {
  // The numeric fields are raw enum values: bodyType 1 is read back as Kinematic and constraints 4
  // as FreezeRotation.
  auto prefab = Template::Parse(R"({
    "name": "Ramp",
    "transform": {"position": [2, 1]},
    "components": [
      {"type": "Rigidbody2D", "fields": {"bodyType": 1, "mass": 3, "gravityScale": 0.5, "constraints": 4, "velocity": [1, 0],
                     "angularVelocity": 30, "interpolation": true, "linearDrag": 0.25, "angularDrag": 0.5}},
      {"type": "EdgeCollider2D", "fields": {"points": [[0, 0], [1, 0.5], [2, 0.5]], "oneSided": true,
                                            "material": {"friction": 0.9, "bounciness": 0.3}}},
      {"type": "PolygonCollider2D", "fields": {"points": [[0, 0], [3, 0], [3, 1], [1, 1], [1, 3], [0, 3]],
                                               "isTrigger": true, "offset": [0, -4]}},
      {"type": "CircleCollider2D", "fields": {"radius": 0.75}},
      {"type": "BoxCollider2D", "fields": {"size": [2, 0.5]}}
    ]})", "test:Ramp");
  GameObject* ramp = Instantiate(*prefab);
  Steps(1);
  auto* rb = ramp->GetComponent<Rigidbody2D>();
  EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Kinematic);
  EXPECT_FLOAT_EQ(rb->mass(), 3.f);
  EXPECT_FLOAT_EQ(rb->gravityScale(), 0.5f);
  EXPECT_EQ(rb->constraints(), RigidbodyConstraints2D::FreezeRotation);
  EXPECT_TRUE(rb->interpolation());
  EXPECT_NEAR(rb->velocity().x, 1.f, 1e-5f);
  // The single step above moves the body by 1 × 0.02 from its start at 2.
  EXPECT_NEAR(rb->position().x, 2.02f, 1e-4f) << "a kinematic body moves at its velocity";
  auto* edge = ramp->GetComponent<EdgeCollider2D>();
  EXPECT_EQ(edge->points().size(), 3u);
  EXPECT_TRUE(edge->oneSided());
  EXPECT_EQ(edge->material(), (PhysicsMaterial2D{0.9f, 0.3f}));
  auto* polygon = ramp->GetComponent<PolygonCollider2D>();
  EXPECT_TRUE(polygon->isTrigger());
  EXPECT_EQ(polygon->offset(), (Vector2{0.f, -4.f}));
  EXPECT_FLOAT_EQ(ramp->GetComponent<CircleCollider2D>()->radius(), 0.75f);
  EXPECT_EQ(ramp->GetComponent<BoxCollider2D>()->size(), (Vector2{2.f, 0.5f}));
  // Four collider components, but five shapes below, because the concave polygon is split.
  EXPECT_EQ(rb->attachedColliderCount(), 4);
  EXPECT_EQ(rb->shapeCount(), 1 + 2 + 1 + 1) << "one-sided edge, L in two pieces, circle, box";

  // A live copy starts where and as fast as the original.
  GameObject* copy = Instantiate(*ramp);
  auto* copyBody = copy->GetComponent<Rigidbody2D>();
  // No step has run since the copy was made, so its velocity, position and shapes have to be in
  // place straight after Instantiate.
  EXPECT_NEAR(copyBody->velocity().x, 1.f, 1e-5f);
  EXPECT_NEAR(copyBody->position().x, rb->position().x, 1e-5f);
  EXPECT_EQ(copyBody->shapeCount(), rb->shapeCount());
}

TEST_F(PhysicsTest, TheWorldIsFoundOrInstalledForTheCurrentEngine) {
  // An engine starts without a physics world, and adding the first collider brings one in.
  EXPECT_EQ(engine.GetSubsystem<PhysicsWorld>(), nullptr);
  GameObject::Create("Box")->AddComponent<BoxCollider2D>();
  PhysicsWorld* made = engine.GetSubsystem<PhysicsWorld>();
  ASSERT_NE(made, nullptr) << "installed on first use";
  // Installing a second time returns the existing world and does not replace it.
  EXPECT_EQ(&PhysicsWorld::Install(engine), made);
  EXPECT_EQ(&PhysicsWorld::Get(), made);
  Steps(1);
  EXPECT_EQ(made->bodyCount(), 1u) << "the body-less box's static body";
  {
    // The nested engine is the current one until this block ends, after which Get() must find the
    // outer engine's world again.
    Engine nested;
    EXPECT_NE(&PhysicsWorld::Get(), made) << "each engine has its own world";
  }
  EXPECT_EQ(&PhysicsWorld::Get(), made);
}

}  // namespace
