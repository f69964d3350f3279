import type { ComponentType } from "react";

// Route -> the screen it shows, loaded on demand so each page downloads only its own code.
type PageLoader = () => Promise<{ default: ComponentType }>;

export const pages: Record<string, PageLoader> = {};
