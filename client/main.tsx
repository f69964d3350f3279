import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./core/styles/fonts";
import "./core/styles/base.css";
import { pages } from "./pages";
import { InstallingNotice } from "./core/InstallingNotice";

async function mount(): Promise<void> {
  const root = document.getElementById("root");
  if (!root) return;
  const route = root.dataset.route ?? "/";
  const load = pages[route];
  const Page = load ? (await load()).default : InstallingNotice;
  createRoot(root).render(
    <StrictMode>
      <Page />
    </StrictMode>,
  );
}

void mount();
