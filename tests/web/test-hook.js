// The browser test's functions of the game module's JavaScript library (tests/web/TestPage.hpp),
// linked only into the test page's module; the test page's script (test-page.js) keeps their state.
mergeInto(LibraryManager.library, {
  halvane_page_script: function () {
    return HalvaneTest.script === null ? 0 : allocateUTF8(HalvaneTest.script);
  },
  halvane_page_script_profile: function () {
    return HalvaneTest.scriptProfile === null ? 0 : allocateUTF8(HalvaneTest.scriptProfile);
  },
  halvane_page_script_done: function (ok, summary) {
    HalvaneTest.scriptResult = { ok: ok !== 0, summary: UTF8ToString(summary) };
  },
});
