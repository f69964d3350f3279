const STEPS = ["টেস্ট অর্ডার গ্রহণ", "নমুনা ও বারকোড", "ফলাফল এন্ট্রি (Result)", "ডাক্তার স্বাক্ষর ও প্রিন্ট"];
const BENGALI_DIGITS = ["১", "২", "৩", "৪"];

// The four steps an order goes through at the laboratory desk.
export function LabWorkflowGuide() {
  return (
    <section className="lb-guide vh-card vh-no-print" aria-label="Staff Workflow Guide">
      <div className="lb-guide-head">
        <h2>হাসপাতাল ল্যাব ও ডায়াগনস্টিক কার্যপ্রণালী (Staff Workflow Guide)</h2>
        <span className="vh-muted">৪-ধাপে সম্পূর্ণ টেস্ট ও রিপোর্ট প্রসেসিং</span>
      </div>
      <ol className="lb-guide-steps">
        {STEPS.map((step, i) => (
          <li key={step}>
            <span className="lb-guide-number" aria-hidden="true">
              {BENGALI_DIGITS[i]}
            </span>
            {step}
          </li>
        ))}
      </ol>
    </section>
  );
}
