// Validates a binary glTF file with the Khronos validator and prints its report's issues as JSON
// ({"errors": N, "warnings": N, "messages": [...]}).
//   node gltf_validate.js FILE.glb     (the validator's folder in NODE_PATH)
const fs = require("fs");
const validator = require("gltf-validator");

validator
  .validateBytes(new Uint8Array(fs.readFileSync(process.argv[2])), { maxIssues: 50 })
  .then((report) => {
    const issues = report.issues;
    console.log(JSON.stringify({
      errors: issues.numErrors,
      warnings: issues.numWarnings,
      messages: issues.messages.map((m) => `${m.code} ${m.pointer || ""}: ${m.message}`),
    }));
  })
  .catch((e) => {
    console.error(String(e));
    process.exit(1);
  });
