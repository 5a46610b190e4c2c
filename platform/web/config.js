// Written by the build: whether this is a test build (the address may choose a scripted player).
window.bazaarConfig = { testBuild: @TEST_BUILD@ };
