import { defineConfig } from "vitest/config";
import { buildDefines } from "./build-settings.ts";

export default defineConfig({
  define: buildDefines(),
  oxc: { jsx: { runtime: "automatic" } },
  test: {
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules/**", "dist/**", ".pages/**"],
    environment: "jsdom",
  },
});
