import { defineConfig } from "vitest/config";
import { buildDefines } from "./build-settings.ts";

export default defineConfig({
  // Tests see the settings of a default build, whatever the shell exports.
  define: { ...buildDefines(), __VHMS_BACKEND_URL__: JSON.stringify("") },
  oxc: { jsx: { runtime: "automatic" } },
  test: {
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules/**", "dist/**", ".pages/**"],
    environment: "jsdom",
  },
});
