#include "game/app/DependencyInjector.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "tests/game/app/AppHarness.h"

namespace {

using DI::DependencyInjector;

int g_dbConstructed = 0;
struct FakeDB {
    FakeDB() { ++g_dbConstructed; }
};
struct FakeSettings {};

// A scene manager as the injector sees one: found, never created.
class FakeGuiManager : public engine::Component {};

// A base whose field is declared with a base class of a plain manager.
struct BaseManager {
    virtual ~BaseManager() = default;
};
struct DerivedManager : BaseManager {};

class BaseWidget : public engine::Component {
public:
    static auto DependencyFields() {
        return DI::Dependencies<BaseWidget>()
            .Field("m_db", &BaseWidget::m_db)
            .Field("m_base", &BaseWidget::m_base);
    }
    FakeDB* m_db = nullptr;
    BaseManager* m_base = nullptr;
};
DI_REGISTER_DEPENDENCIES(BaseWidget);

class Widget : public BaseWidget {
public:
    // Names the inherited m_db again: it is filled once.
    static auto DependencyFields() {
        return DI::Dependencies<Widget, BaseWidget>()
            .Field("m_gui", &Widget::m_gui)
            .Field("m_db", &Widget::m_db)
            .Field("m_settings", &Widget::m_settings);
    }
    engine::Ref<FakeGuiManager> m_gui;
    FakeSettings* m_settings = nullptr;
};
DI_REGISTER_DEPENDENCIES(Widget);

// No list of its own: the nearest declared class (Widget) is used.
class SpecialWidget : public Widget {};

// A derived field that hides a base field of the same name: two members, both filled.
struct HidingBase {
    static auto DependencyFields() {
        return DI::Dependencies<HidingBase>().Field("m_dep", &HidingBase::m_dep);
    }
    FakeDB* m_dep = nullptr;
};
DI_REGISTER_DEPENDENCIES(HidingBase);
struct Hiding : HidingBase {
    static auto DependencyFields() {
        return DI::Dependencies<Hiding, HidingBase>().Field("m_dep", &Hiding::m_dep);
    }
    FakeSettings* m_dep = nullptr;
};
DI_REGISTER_DEPENDENCIES(Hiding);

// Plain managers that build each other in their constructors.
struct CycB;
struct CycA {
    CycA();
};
struct CycB {
    CycB() { DependencyInjector::Resolve<CycA>(); }
};
CycA::CycA() {
    DependencyInjector::Resolve<CycB>();
}

int g_brokenAttempts = 0;
struct BrokenManager {
    BrokenManager() {
        ++g_brokenAttempts;
        throw std::runtime_error("settings file unreadable");
    }
};

// A plain manager that injects itself in its constructor; its first field fails.
struct SelfInjecting {
    SelfInjecting() { DependencyInjector::InjectObjectsInto(this); }
    static auto DependencyFields() {
        return DI::Dependencies<SelfInjecting>()
            .Field("broken", &SelfInjecting::broken)
            .Field("db", &SelfInjecting::db);
    }
    BrokenManager* broken = nullptr;
    FakeDB* db = nullptr;
};

class DependencyInjectorTest : public apptest::AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        g_dbConstructed = 0;
        g_brokenAttempts = 0;
    }
};

TEST_F(DependencyInjectorTest, PlainManagerIsCreatedOnceOnFirstRequest) {
    FakeDB* a = DependencyInjector::Resolve<FakeDB>();
    FakeDB* b = DependencyInjector::Resolve<FakeDB>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(g_dbConstructed, 1);
    // After ClearAll a new one is made; the old one stays valid for fields still holding it.
    DependencyInjector::ClearAll();
    EXPECT_NE(DependencyInjector::Resolve<FakeDB>(), nullptr);
    EXPECT_EQ(g_dbConstructed, 2);
}

TEST_F(DependencyInjectorTest, MissingSceneManagerIsRememberedAsNoneUntilForgotten) {
    EXPECT_EQ(DependencyInjector::Resolve<FakeGuiManager>(), nullptr);
    EXPECT_TRUE(
        Logged("Startup logging: DI searches for the instance of the type FakeGuiManager. Result = "));
    auto* gui = engine_->CreateObject("GUI")->AddComponent<FakeGuiManager>();
    EXPECT_EQ(DependencyInjector::Resolve<FakeGuiManager>(), nullptr) << "the none is remembered";
    EXPECT_EQ(CountLogs("DI searches for the instance of the type FakeGuiManager"), 1);

    DependencyInjector::RemoveObject(gui);
    EXPECT_EQ(DependencyInjector::Resolve<FakeGuiManager>(), gui);
    EXPECT_TRUE(
        Logged("DI searches for the instance of the type FakeGuiManager. Result = GUI (FakeGuiManager)"));

    // Once the found manager is destroyed the registry reads none instead of a dangling pointer.
    engine_->Destroy(gui->gameObject());
    Frame();
    EXPECT_EQ(DependencyInjector::Resolve<FakeGuiManager>(), nullptr);
}

TEST_F(DependencyInjectorTest, CycleThroughConstructorsRaisesAndStays) {
    try {
        DependencyInjector::Resolve<CycA>();
        FAIL() << "no cycle detected";
    } catch (const DI::CyclicDependencyError& e) {
        EXPECT_STREQ(e.what(), "Cyclic dependency detected in CycA");
    }
    // CycA kept its placeholder: every later request reports the cycle too.
    EXPECT_THROW(DependencyInjector::Resolve<CycA>(), DI::CyclicDependencyError);
}

TEST_F(DependencyInjectorTest, FailedConstructorKeepsPlaceholderAndStopsInjection) {
    EXPECT_THROW(DependencyInjector::Resolve<SelfInjecting>(), std::runtime_error);
    EXPECT_EQ(g_brokenAttempts, 1);
    EXPECT_EQ(g_dbConstructed, 0) << "the field after the failing one is not resolved";
    try {
        DependencyInjector::Resolve<BrokenManager>();
        FAIL();
    } catch (const DI::CyclicDependencyError& e) {
        EXPECT_STREQ(e.what(), "Cyclic dependency detected in BrokenManager");
    }
    EXPECT_EQ(g_brokenAttempts, 1);
}

TEST_F(DependencyInjectorTest, FieldsOfRunTimeClassAndBasesAreFilledOnceEach) {
    std::vector<std::string> names;
    for (const auto* f : DependencyInjector::GetDependencyFields(typeid(Widget))) names.push_back(f->name);
    EXPECT_EQ(names, (std::vector<std::string>{"m_gui", "m_db", "m_settings", "m_base"}));
    EXPECT_TRUE(DependencyInjector::HasDependencyAttribute(typeid(Widget), "m_base"));
    EXPECT_FALSE(DependencyInjector::HasDependencyAttribute(typeid(BaseWidget), "m_gui"));

    auto* gui = engine_->CreateObject("GUI")->AddComponent<FakeGuiManager>();
    // An existing DerivedManager does not answer for a field declared as BaseManager.
    DerivedManager* derived = DependencyInjector::Resolve<DerivedManager>();

    auto* widget = engine_->CreateObject("W")->AddComponent<SpecialWidget>();
    BaseWidget* asBase = widget;
    DependencyInjector::MakeDependenciesInjected(asBase);  // by base pointer: run-time class counts
    EXPECT_EQ(widget->m_gui.Get(), gui);
    EXPECT_EQ(widget->m_db, DependencyInjector::Resolve<FakeDB>());
    EXPECT_NE(widget->m_settings, nullptr);
    ASSERT_NE(widget->m_base, nullptr);
    EXPECT_NE(static_cast<void*>(widget->m_base), static_cast<void*>(derived));
    EXPECT_EQ(g_dbConstructed, 1);
}

TEST_F(DependencyInjectorTest, HiddenBaseFieldOfTheSameNameIsFilledToo) {
    EXPECT_EQ(DependencyInjector::GetDependencyFields(typeid(Hiding)).size(), 2u);
    Hiding target;
    DependencyInjector::InjectObjectsInto(&target);
    EXPECT_EQ(target.m_dep, DependencyInjector::Resolve<FakeSettings>());
    EXPECT_EQ(target.HidingBase::m_dep, DependencyInjector::Resolve<FakeDB>());
}

}  // namespace
