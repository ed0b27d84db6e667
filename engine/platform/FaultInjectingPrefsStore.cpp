/*
 * Puts a gate in front of another preference store: each store method calls Enter with its kind of
 * operation and then forwards, so a throw from Enter leaves the method before the forwarding line.
 * Switches and counters sit in one OpState per PrefsOp, so reads, writes and flushes fail and
 * count independently.
 */
#include "engine/platform/FaultInjectingPrefsStore.h"

namespace engine {

FaultInjectingPrefsStore::FaultInjectingPrefsStore(std::unique_ptr<IPrefsStore> inner)
    : m_inner(std::move(inner)) {
    // Tests the member, because the parameter is already empty after the move.
    if (!m_inner) throw std::invalid_argument("FaultInjectingPrefsStore needs a store to wrap");
}

void FaultInjectingPrefsStore::SetFailing(PrefsOp op, bool failing) {
    m_state[Index(op)].failing = failing;
}

void FaultInjectingPrefsStore::FailNext(PrefsOp op, int count) {
    // Replaces what is left of an earlier count and does not add to it: 3 followed by 1 leaves one
    // failure, and 0 cancels.
    m_state[Index(op)].failNext = count;
}

void FaultInjectingPrefsStore::ResetCounts() {
    // Clears the counters alone; a switched-on failure or a remaining failNext stays armed.
    for (OpState& s : m_state) s.calls = s.failures = 0;
}

void FaultInjectingPrefsStore::Enter(PrefsOp op, std::string_view what, std::string_view key) {
    OpState& s = m_state[Index(op)];
    ++s.calls;
    const bool fail = s.failing || s.failNext > 0;
    // Runs after fail is decided, so a count of 2 fails two calls (2 to 1, 1 to 0) and lets the
    // third through. Calls that fail because of SetFailing use up the count too.
    if (s.failNext > 0) --s.failNext;
    if (!fail) return;
    ++s.failures;
    // The key is quoted after the method name, as in GetInt "score"; DeleteAll and Flush pass an
    // empty key and get no quotes.
    throw PrefsError("Injected preference store failure: " + std::string(what) +
                     (key.empty() ? std::string() : " \"" + std::string(key) + "\""));
}

bool FaultInjectingPrefsStore::HasKey(std::string_view key) {
    Enter(PrefsOp::Read, "HasKey", key);
    return m_inner->HasKey(key);
}

int FaultInjectingPrefsStore::GetInt(std::string_view key, int defaultValue) {
    Enter(PrefsOp::Read, "GetInt", key);
    return m_inner->GetInt(key, defaultValue);
}

float FaultInjectingPrefsStore::GetFloat(std::string_view key, float defaultValue) {
    Enter(PrefsOp::Read, "GetFloat", key);
    return m_inner->GetFloat(key, defaultValue);
}

std::string FaultInjectingPrefsStore::GetString(std::string_view key, std::string_view defaultValue) {
    Enter(PrefsOp::Read, "GetString", key);
    return m_inner->GetString(key, defaultValue);
}

void FaultInjectingPrefsStore::SetInt(std::string_view key, int value) {
    Enter(PrefsOp::Write, "SetInt", key);
    m_inner->SetInt(key, value);
}

void FaultInjectingPrefsStore::SetFloat(std::string_view key, float value) {
    Enter(PrefsOp::Write, "SetFloat", key);
    m_inner->SetFloat(key, value);
}

void FaultInjectingPrefsStore::SetString(std::string_view key, std::string_view value) {
    Enter(PrefsOp::Write, "SetString", key);
    m_inner->SetString(key, value);
}

void FaultInjectingPrefsStore::DeleteKey(std::string_view key) {
    Enter(PrefsOp::Write, "DeleteKey", key);
    m_inner->DeleteKey(key);
}

void FaultInjectingPrefsStore::DeleteAll() {
    Enter(PrefsOp::Write, "DeleteAll", {});
    m_inner->DeleteAll();
}

void FaultInjectingPrefsStore::Flush() {
    Enter(PrefsOp::Flush, "Flush", {});
    m_inner->Flush();
}

}  // namespace engine
