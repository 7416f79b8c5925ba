// The bridge injected into our page, run for real in JavaScriptCore against a
// stand-in for WebKit's message handler.
#include <gtest/gtest.h>

#include "js_context.h"
#include "page_scripts.h"

namespace velto::page_scripts {
namespace {

// Runs the bridge against a fake message handler. `posted` collects what the bridge sends, and
// `record` notes in `settled` how each promise ended, so a test can read both back as JSON.
class Bridge : public ::testing::Test {
 protected:
  Bridge() : secret_(BridgeSecret::generate()) {
    // `answer` decides how the stand-in handler replies to each post.
    js_.run(R"(
      globalThis.window = globalThis;
      globalThis.posted = [];
      globalThis.settled = [];
      globalThis.answer = () => Promise.resolve("answered");
      window.webkit = { messageHandlers: { velto: { postMessage(message) {
        posted.push(message);
        return answer(message);
      } } } };
      globalThis.record = (promise) => promise.then(
        (value) => settled.push({ resolved: value }), (error) => settled.push({ rejected: error }));
    )");
    // The fake handler has to be in place first, because the bridge defines nothing when it finds
    // none.
    js_.run(bridge(secret_));
  }

  testing::JsContext js_;
  BridgeSecret secret_;
};

TEST_F(Bridge, InvokePostsTheSecretCommandAndArguments) {
  js_.run(R"(record(window.__VELTO__.invoke("window_set_title", { title: "Hi" }));
             record(window.__VELTO__.invoke("app_name"));)");
  // The secret goes with every post, and a call without arguments still sends an empty object.
  EXPECT_EQ(js_.json("posted"), R"([{"secret":")" + secret_.text() +
                                    R"(","command":"window_set_title","args":{"title":"Hi"}},{"secret":")" +
                                    secret_.text() + R"(","command":"app_name","args":{}}])");
  EXPECT_EQ(js_.json("settled"), R"([{"resolved":"answered"},{"resolved":"answered"}])");
}

// Typed arrays arrive in the shell as plain objects, so the bridge sends bytes as
// tagged base64; views must carry only their own window of the buffer.
TEST_F(Bridge, BinaryArgumentsTravelAsTaggedBase64) {
  // The view covers only 2, 3, 255 of its five-byte buffer, which encode as `AgP/`; encoding the
  // whole buffer would give a longer text. A plain list passes through untouched, and an empty
  // array keeps its tag.
  js_.run(R"(record(window.__VELTO__.invoke("open_vault_item_in_app", {
               name: "a.pdf", bytes: new Uint8Array([1, 2, 3, 255, 5]).subarray(1, 4) }));
             record(window.__VELTO__.invoke("x", { data: new Uint8Array([104, 105]).buffer, list: [1, 2] }));
             record(window.__VELTO__.invoke("x", { empty: new Uint8Array(0) }));)");
  EXPECT_EQ(js_.json("posted.map((p) => p.args)"),
            R"([{"name":"a.pdf","bytes":{"$veltoBytes":"AgP/"}},)"
            R"({"data":{"$veltoBytes":"aGk="},"list":[1,2]},{"empty":{"$veltoBytes":""}}])");
}

TEST_F(Bridge, RejectionsArriveAsPlainText) {
  // A failure can come as a rejected promise or as an exception thrown by postMessage itself. Both
  // must reach the caller as a rejection holding just the message, without the error's type name.
  js_.run(R"(
    answer = () => Promise.reject(new Error("Unknown command: nope"));
    record(window.__VELTO__.invoke("nope"));
    answer = () => { throw new TypeError("DataCloneError: cannot clone a function"); };
    record(window.__VELTO__.invoke("event_emit", { event: "x", payload: () => 1 }));
  )");
  // Settling order depends on microtask depth; compare as a set.
  EXPECT_EQ(js_.json("settled.map((s) => s.rejected).sort()"),
            R"(["DataCloneError: cannot clone a function","Unknown command: nope"])");
}

TEST_F(Bridge, TheObjectIsFrozenFixedAndHidesTheSecret) {
  // Strict mode makes a refused assignment or delete throw. Without it the change would fail
  // silently and be recorded as "changed".
  js_.run(R"(
    "use strict";
    globalThis.attempts = [];
    for (const change of [() => { window.__VELTO__ = {}; }, () => { window.__VELTO__.invoke = null; },
                          () => { delete window.__VELTO__; }]) {
      try { change(); attempts.push("changed"); } catch (error) { attempts.push("refused"); }
    }
  )");
  EXPECT_EQ(js_.json("attempts"), R"(["refused","refused","refused"])");
  // Property descriptors include non-enumerable properties, which a plain Object.keys() on the
  // bridge would miss.
  EXPECT_EQ(js_.json("Object.keys(Object.getOwnPropertyDescriptors(window.__VELTO__)).sort()"),
            R"(["__deliver","emit","invoke","listen"])");
  // Nothing the page can read from the object reveals the secret.
  const std::string visible = js_.json(
      "[JSON.stringify(window.__VELTO__), ...Object.values(window.__VELTO__).map(String)].join(' ')");
  // String() on a function returns its source, so a secret written into one of these function
  // bodies would show up here.
  EXPECT_EQ(visible.find(secret_.text()), std::string::npos);
}

// The second script carries a different secret, yet the object must remain the same one, so
// references the page already holds stay valid.
TEST_F(Bridge, ASecondInjectionKeepsTheFirstBridge) {
  js_.run("globalThis.first = window.__VELTO__;");
  js_.run(bridge(BridgeSecret::generate()));
  EXPECT_EQ(js_.json("window.__VELTO__ === first"), "true");
}

TEST_F(Bridge, EventsReachListenersUntilTheyUnlisten) {
  // The first "sync" reaches a and b despite the throwing listener between them. stop() removes
  // only a, so the second adds just b, and the "other" listener hears neither.
  js_.run(R"(
    globalThis.heard = [];
    globalThis.stop = window.__VELTO__.listen("sync", (event) => heard.push(["a", event]));
    window.__VELTO__.listen("sync", () => { throw new Error("a failing listener does not stop the others"); });
    window.__VELTO__.listen("sync", (event) => heard.push(["b", event.payload]));
    window.__VELTO__.listen("other", (event) => heard.push(["other", event.payload]));
    globalThis.console = { error() {} };
  )");
  // The payload is passed as JSON text and arrives at the listeners as a parsed value.
  js_.run(event_delivery("sync", R"({"n":1})"));
  js_.run("stop();");
  js_.run(event_delivery("sync", "2"));
  EXPECT_EQ(js_.json("heard"), R"([["a",{"event":"sync","payload":{"n":1}}],["b",{"n":1}],["b",2]])");
}

// An omitted payload is sent as null; left undefined, the field would vanish from the JSON.
TEST_F(Bridge, EmitGoesThroughTheShellAsEventEmit) {
  js_.run(R"(record(window.__VELTO__.emit("theme-changed", { theme: "dark" }));
             record(window.__VELTO__.emit("ping"));)");
  EXPECT_EQ(js_.json("posted.map((m) => [m.command, m.args])"),
            R"([["event_emit",{"event":"theme-changed","payload":{"theme":"dark"}}],)"
            R"(["event_emit",{"event":"ping","payload":null}]])");
}

// There is a window here but no WebKit message handler, and the script must then end without an
// error and leave no half-working object.
TEST(BridgeWithoutHandler, DefinesNothingOutsideTheShell) {
  testing::JsContext js;
  js.run("globalThis.window = globalThis;");
  js.run(bridge(BridgeSecret::generate()));
  EXPECT_EQ(js.json("typeof window.__VELTO__"), R"("undefined")");
}

TEST(EventDelivery, QuotesTheEventNameSoItCannotBreakOutOfTheCall) {
  testing::JsContext js;
  js.run(R"(globalThis.window = globalThis; globalThis.delivered = [];
            window.__VELTO__ = { __deliver: (event, payload) => delivered.push([event, payload]) };)");
  // Pasted in unquoted, this name would end the string early and the rest would run as code,
  // setting `pwned`. It has to arrive whole, as one string.
  js.run(event_delivery(R"(x", 1); globalThis.pwned = true; ("")", "null"));
  EXPECT_EQ(js.json("typeof globalThis.pwned"), R"("undefined")");
  EXPECT_EQ(js.json("delivered[0][0]"), R"("x\", 1); globalThis.pwned = true; (\"\"")");
}

TEST(AllowPattern, DropsThePortWebKitPatternsCannotMatch) {
  EXPECT_EQ(allow_pattern("velto://app"), "velto://app/*");
  EXPECT_EQ(allow_pattern("http://127.0.0.1:1420"), "http://127.0.0.1/*");
  EXPECT_EQ(allow_pattern("https://example.com"), "https://example.com/*");
}

}  // namespace
}  // namespace velto::page_scripts
