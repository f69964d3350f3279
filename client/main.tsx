import { lazy, StrictMode, type ComponentType } from "react";
import { createRoot } from "react-dom/client";
import "./core/styles/fonts";
import "./core/styles/base.css";
import { pageLoadingLabels, pages } from "./pages";
import { routeFor } from "./routes";
import { InstallingNotice } from "./core/InstallingNotice";
import { PageFrame } from "./core/PageFrame";
import { StaffLayout } from "./core/shell/StaffLayout";

function StaffNotice() {
  return <InstallingNotice inShell />;
}

async function mount(): Promise<void> {
  const root = document.getElementById("root");
  if (!root) return;
  const path = root.dataset.route ?? "/";
  // "/app" has no screen of its own.
  if (path === "/app") {
    window.location.replace("/app/dashboard");
    return;
  }
  const load = pages[path];
  const staff = routeFor(path)?.kind === "staff";
  let content;
  if (staff) {
    // The shell shows at once; the page's own code arrives inside it.
    const Page: ComponentType = load ? lazy(load) : StaffNotice;
    content = (
      <StaffLayout loadingLabel={pageLoadingLabels[path]}>
        <Page />
      </StaffLayout>
    );
  } else {
    const Page: ComponentType = load ? (await load()).default : InstallingNotice;
    content = <Page />;
  }
  createRoot(root).render(
    <StrictMode>
      <PageFrame>{content}</PageFrame>
    </StrictMode>,
  );
}

void mount();
